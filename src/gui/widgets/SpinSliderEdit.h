#pragma once

#include <QWidget>

namespace piltrane {

/// Numeric field with up/down buttons and a vertical drag slider (placeholder; being written).
class SpinSliderEdit : public QWidget
{
    Q_OBJECT

public:
    explicit SpinSliderEdit(QWidget* parent = nullptr);
};

} // namespace piltrane
