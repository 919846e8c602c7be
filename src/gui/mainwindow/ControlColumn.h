#pragma once

#include "core/session/PracticeModel.h"
#include "gui/mainwindow/WindowArea.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace piltrane {

class KeyPictureView;
class SpinSliderEdit;
class TextResources;
class TrainerEngine;

/// The control column's widgets.
struct ControlColumnWidgets
{
    QPushButton* btnHelp;
    QPushButton* btnAbout;
    SpinSliderEdit* spnTon;
    QLabel* lblBpm;
    QLabel* lblBpmWpm;
    SpinSliderEdit* spnBpm;
    SpinSliderEdit* spnWPM;
    QCheckBox* ckbDeltaTempo;
    SpinSliderEdit* spnDeltaBpm;
    SpinSliderEdit* spnDeltaWpM;
    QLabel* lblSekunden;
    SpinSliderEdit* spnDeltaSek;
    KeyPictureView* Image1;
    QPushButton* btnStart;
    QPushButton* btnFertig;
    QPushButton* btnExit;
};

/// The column on the right: the tone, the set speed in both units, the speed variation, the key picture, and
/// the buttons Start, Abort, Exit, Help and About. Every WpM field writes five times its value into its BpM
/// twin, so all computation stays in letters per minute.
class ControlColumn : public WindowArea
{
    Q_OBJECT

public:
    ControlColumn(const ControlColumnWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
                  QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// Shows the speed, the speed variation and the tone as the model holds them.
    void loadSettings(const PracticeSettings& settings) override;

    /// The set speed in letters per minute (`spnBpm`).
    int setSpeed() const;
    /// Keeps the set speed within what can be keyed (Start does this).
    void clampSpeed();
    /// Shows the speed fields in words (true) or letters per minute.
    void showSpeedUnit(bool wpm);
    /// Enables the variation fields and shows their captions black while the speed variation is on (checked
    /// or grey), else disables them and greys the captions.
    void ShowVariationControls();
    /// Shows `caption` on btnStart.
    void setStartCaption(const QString& caption);
    /// Start and Exit are refused while an abort completes.
    void disableStartAndExit();
    bool helpEnabled() const;
    /// The picture the sequencer presses and releases.
    KeyPictureView* keyPicture() const { return m_w.Image1; }
    QPushButton* startButton() const { return m_w.btnStart; }
    QPushButton* abortButton() const { return m_w.btnFertig; }

signals:
    void startClicked();
    void abortClicked();
    void exitClicked();
    void helpClicked();
    void aboutClicked();

public slots:
    void spnTonChange();
    void spnTonDblClick();
    void spnBpmChange();
    void spnWPMChange();
    /// The speed preset cycle, on the set speed for `spnBpm` and `spnWPM`, on the variation target for
    /// `spnDeltaBpm` and `spnDeltaWpM`.
    void spnBpmDblClick(SpinSliderEdit* clicked);
    void spnDeltaWpMChange();
    /// The variation target and period write the model.
    void spnDeltaBpmChange();
    void spnDeltaSekChange();
    void spnDeltaSekDblClick();
    void ckbDeltaTempoClick();

private:
    /// Writes the model's values into the fields without running their handlers.
    void showModel();
    void followModel(PracticeModel::Value what);

    ControlColumnWidgets m_w;
    /// The field whose handler is writing the model: showing the model leaves it as typed.
    SpinSliderEdit* m_editing = nullptr;
    TrainerEngine& m_engine;
    const TextResources& m_texts;
};

} // namespace piltrane
