#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kivelo {

/// Turns an address handed to the player into what the engine is asked to open.
///
/// Accepted: http and https addresses with a host (returned fully percent-encoded, so no
/// raw control character reaches the request line) and file URLs or absolute local paths
/// (returned as a local path). Everything else is refused with nullopt: the engine would
/// otherwise honour its own protocols (lavfi://, av://, fd://, memory://, ...) and let a
/// link from the catalogue run filter graphs or read devices.
std::optional<QString> mediaTargetForAddress(const QString &address);

/// Keeps the request header lines that have the form "Name: value" with a valid token as
/// name and no control characters in the value, rewritten as name, colon, blank, value.
/// Lines that fail are dropped: a line break in a value would smuggle further headers
/// into every request the engine makes.
QStringList sanitizedHeaderFields(const QStringList &headers);

} // namespace kivelo
