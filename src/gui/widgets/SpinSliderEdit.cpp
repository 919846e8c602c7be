#include "gui/widgets/SpinSliderEdit.h"

namespace piltrane {

SpinSliderEdit::SpinSliderEdit(QWidget* parent) : QWidget(parent) {}

} // namespace piltrane
