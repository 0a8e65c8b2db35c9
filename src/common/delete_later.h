#pragma once

#include <QObject>

namespace kivelo {

/// Deleter for a smart pointer to a QObject that may still have signals on
/// their way: the object goes once its thread's event loop gets to it.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace kivelo
