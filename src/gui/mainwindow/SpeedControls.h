#pragma once

#include <QObject>

namespace Ui {
class TfrmCW;
}

namespace piltrane {

class AudioOutput;
class KeyingSequencer;
class TextResources;
struct MainWindowState;

/// The main window's tone and speed fields: the tone frequency and timbre, the set speed and its unit, the speed
/// variation fields, and the rhythm fields that the element timing reads. Every WpM field writes five times its
/// value into its BpM twin, so all computation stays in letters per minute. UI thread only.
class SpeedControls : public QObject
{
    Q_OBJECT

public:
    SpeedControls(Ui::TfrmCW& form, MainWindowState& state, KeyingSequencer& sequencer, AudioOutput& audio,
                  const TextResources& texts, QObject* parent = nullptr);

    /// Element times from EffectiveSpeed and the rhythm fields into the sequencer. With Farnsworth spacing it
    /// also writes the spacing it uses into spnZA and spnWA (with TimingBusy set, so Farnsworth stays on).
    void ComputeElementTimes();
    /// Shows `lettersPerMinute`, as the integer dot unit realises it, beside the set-speed caption, in the unit
    /// in use. Nothing for 0.
    void ShowTargetSpeed(int lettersPerMinute);
    /// Enables the variation fields and shows their captions black while the speed variation is on (checked or
    /// grey), else disables them and greys the captions.
    void ShowVariationControls();

public slots:
    void spnTonChange();
    void spnTonDblClick();
    void spnBpmChange();
    void spnWPMChange();
    void spnDeltaWpMChange();
    void spnFarnswWpmChange();
    void ckbDeltaTempoClick();
    /// The unit switch between letters and words per minute (bound to rbtBpm and rbtWpm).
    void rbtWpmClick();
    void rbtTon1Click();
    void rbtTon2Click();
    void rbtTon3Click();
    void rbtTon4Click();

private:
    Ui::TfrmCW& m_ui;
    MainWindowState& m_state;
    KeyingSequencer& m_sequencer;
    AudioOutput& m_audio;
    const TextResources& m_texts;
};

} // namespace piltrane
