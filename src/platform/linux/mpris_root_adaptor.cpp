/*
 * Serves the MPRIS root interface. Identity and DesktopEntry are read from the controls on each
 * request, and Raise is passed on as raiseRequested inside mpris::guarded.
 */
#include "platform/linux/mpris_root_adaptor.h"

#include "platform/linux/mpris_guard.h"
#include "platform/linux/mpris_media_controls.h"

namespace kivelo {

MprisRootAdaptor::MprisRootAdaptor(MprisMediaControls *controls)
    : QDBusAbstractAdaptor(controls), m_controls(controls)
{
}

QString MprisRootAdaptor::identity() const
{
    return m_controls->identity();
}

QString MprisRootAdaptor::desktopEntry() const
{
    return m_controls->desktopEntry();
}

void MprisRootAdaptor::Raise()
{
    mpris::guarded("Raise", [this] { emit m_controls->raiseRequested(); });
}

} // namespace kivelo
