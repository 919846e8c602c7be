#pragma once

#include "core/settings/PracticeSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class BandConditionsDialog;
}

namespace piltrane {

/// The values of the band conditions: noise (signal-to-noise ratio, receiver bandwidth), fading (depth,
/// period) and an interfering station (offset, speed, level), each part switched on by itself. Every field
/// takes only its accepted range, so nothing the learner enters gives sound nobody can copy. Whether the
/// band conditions are on at all is the preferences page's check box. UI thread only.
class BandConditionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BandConditionsDialog(QWidget* parent = nullptr);
    ~BandConditionsDialog() override;

    /// Shows `values`; `On` is kept and given back by values().
    void setValues(const BandConditionValues& values);
    BandConditionValues values() const;

private:
    /// A part's fields are usable only while it is switched on.
    void enableParts();

    std::unique_ptr<Ui::BandConditionsDialog> m_ui;
    bool m_on = false;
};

} // namespace piltrane
