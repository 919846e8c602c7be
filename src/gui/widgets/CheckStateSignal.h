#pragma once

#include <QCheckBox>
#include <QObject>

namespace piltrane {

/// Connects `slot` to the signal a check box sends whenever its state changes, including the third state
/// of a tristate box. Qt 6.7 replaced that signal (stateChanged, deprecated since) with checkStateChanged.
template <typename Receiver, typename Slot>
QMetaObject::Connection connectCheckStateChanged(QCheckBox* box, Receiver* receiver, Slot slot)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return QObject::connect(box, &QCheckBox::checkStateChanged, receiver, slot);
#else
    return QObject::connect(box, &QCheckBox::stateChanged, receiver, slot);
#endif
}

} // namespace piltrane
