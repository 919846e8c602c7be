// Export speed and memory of piltrane-render in every format, beside ebook2cw as a yardstick: two hours of
// random five-letter groups at 20 WpM, the same text, sample rate and MP3 bit rate (an average) for both.
// Each run is a child process, so its CPU time and peak memory are its own (wait4's rusage).
#include "audio/SoundFile.h"
#include "audio/TextPlayback.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Measure
{
    bool ok = false;
    double cpuSeconds = 0;
    double peakMb = 0;
};

Measure runChild(const std::vector<std::string>& args, const std::string& home)
{
    std::fflush(stdout); // or the child's copy of the buffer is printed again
    const pid_t pid = ::fork();
    if (pid == 0) {
        // ebook2cw keeps a configuration folder in HOME; give it one of its own.
        ::setenv("HOME", home.c_str(), 1);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    Measure m;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakMb = double(usage.ru_maxrss) / 1024;
    return m;
}

// Decoded to the end: an MP3's header states its length only roughly.
double audioSeconds(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return 0;
    std::vector<short> block(65536);
    sf_count_t frames = 0, n;
    while ((n = sf_read_short(file, block.data(), sf_count_t(block.size()))) > 0)
        frames += n;
    sf_close(file);
    return info.samplerate > 0 ? double(frames) / info.samplerate : 0;
}

double fileMb(const std::string& path)
{
    return double(QFile(QString::fromStdString(path)).size()) / 1e6;
}

void report(const char* name, const Measure& m, double seconds, double sizeMb)
{
    if (!m.ok || seconds <= 0) {
        std::printf("%-22s failed\n", name);
        return;
    }
    std::printf("%-22s %8.0f s audio %7.2f s CPU %8.0f x real time  peak %5.1f MB  file %6.1f MB\n", name, seconds,
                m.cpuSeconds, seconds / m.cpuSeconds, m.peakMb, sizeMb);
}

QByteArray randomGroups(int groups)
{
    std::mt19937 random(12);
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray text;
    for (int g = 0; g < groups; ++g) {
        for (int i = 0; i < 5; ++i)
            text += letters[random() % 36];
        text += ' ';
    }
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();

    // Enough groups for two hours at 20 WpM, worked out from the keying itself.
    piltrane::KeyingParameters keying;
    keying.lettersPerMinute = piltrane::wpmToLpm(20);
    keying.rhythm.farnsworth = false;
    const auto max = std::numeric_limits<std::int64_t>::max();
    const double sample = double(piltrane::renderedFrames(randomGroups(200), keying, max)) / keying.frameRate;
    const int groups = int(200 * 7200 / sample) + 1;
    const QByteArray text = randomGroups(groups);
    const std::string textPath = folder + "/text.txt";
    {
        QFile file(QString::fromStdString(textPath));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }
    std::printf("text: %d five-letter groups, %.1f min at 20 WpM; MP3 at 22050 Hz, 32 kbit/s for both tools\n", groups,
                double(piltrane::renderedFrames(text, keying, max)) / keying.frameRate / 60);

    const std::vector<std::string> common{
        PILTRANE_RENDER_PATH, "--wpm", "20", "--timbre", "sin", "--tone", "600", "-i", textPath};
    struct Row
    {
        const char* name;
        const char* file;
        std::vector<std::string> options;
    };
    const Row rows[] = {
        {"piltrane-render wav", "out.wav", {}},
        {"piltrane-render flac", "out.flac", {}},
        {"piltrane-render ogg", "out.ogg", {}},
        {"piltrane-render opus", "out.opus", {"--bitrate", "32"}},
    };
    double wavSpeed = 0;
    for (const Row& row : rows) {
        std::vector<std::string> args = common;
        args.insert(args.end(), row.options.begin(), row.options.end());
        const std::string out = folder + "/" + row.file;
        args.insert(args.end(), {"-o", out});
        const Measure m = runChild(args, folder);
        const double seconds = audioSeconds(out);
        report(row.name, m, seconds, fileMb(out));
        if (std::string(row.file) == "out.wav")
            wavSpeed = seconds / m.cpuSeconds;
        QFile::remove(QString::fromStdString(out));
    }

    // MP3 beside the yardstick, in turns, best of three each: other work on the machine slows either.
    std::vector<std::string> ours = common;
    const std::string ourMp3 = folder + "/out.mp3";
    ours.insert(ours.end(), {"--bitrate", "32", "-o", ourMp3});
    const bool haveYardstick = ::access("/usr/bin/ebook2cw", X_OK) == 0;
    // Its chapter separator never occurs in the text, so it writes one file.
    const std::string prefix = folder + "/ebook2cw";
    const std::vector<std::string> yardstick{
        "/usr/bin/ebook2cw", "-w", "20",   "-f",    "600", "-s", "22050", "-b", "32", "-c",
        "NOSEPARATORHERE",   "-o", prefix, textPath};
    Measure bestOurs, bestYardstick;
    for (int round = 0; round < 3; ++round) {
        const Measure m = runChild(ours, folder);
        if (m.ok && (!bestOurs.ok || m.cpuSeconds < bestOurs.cpuSeconds))
            bestOurs = m;
        if (haveYardstick) {
            const Measure y = runChild(yardstick, folder);
            if (y.ok && (!bestYardstick.ok || y.cpuSeconds < bestYardstick.cpuSeconds))
                bestYardstick = y;
        }
    }
    const double mp3Seconds = audioSeconds(ourMp3);
    report("piltrane-render mp3", bestOurs, mp3Seconds, fileMb(ourMp3));
    const double mp3Speed = bestOurs.ok ? mp3Seconds / bestOurs.cpuSeconds : 0;
    const double mp3Peak = bestOurs.peakMb;
    double yardstickSpeed = 0;
    if (haveYardstick) {
        const std::string out = prefix + "0000.mp3";
        const double seconds = audioSeconds(out);
        report("ebook2cw mp3", bestYardstick, seconds, fileMb(out));
        if (bestYardstick.ok && bestYardstick.cpuSeconds > 0)
            yardstickSpeed = seconds / bestYardstick.cpuSeconds;
    } else {
        std::printf("ebook2cw not installed (scripts/bench.sh installs it); no yardstick\n");
    }

    // Ten hours through the same streaming path: the memory does not grow with the length.
    {
        const QByteArray tenHours = text.repeated(5);
        const std::string longPath = folder + "/ten-hours.txt";
        QFile file(QString::fromStdString(longPath));
        if (file.open(QIODevice::WriteOnly) && file.write(tenHours) == tenHours.size()) {
            file.close();
            std::vector<std::string> args = common;
            args[args.size() - 1] = longPath;
            args.insert(args.end(), {"-o", "/dev/null"});
            const Measure m = runChild(args, folder);
            report("wav, 10 h to /dev/null", m, 5 * double(piltrane::renderedFrames(text, keying, max)) / 20500, 0);
        }
    }

    std::printf("WAV %.0f x real time (target >= 3000); MP3 %.0f x real time, ebook2cw %.0f x (target: MP3 at least "
                "as fast); MP3 peak %.1f MB (target < 40 MB)\n",
                wavSpeed, mp3Speed, yardstickSpeed, mp3Peak);
    return 0;
}
