#pragma once

#include <QString>
#include <stdexcept>

namespace kivelo {

/// A failed remote or database operation. The message is meant for the
/// caller's own handling (screens show their own fixed texts).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The request did not get a whole answer: no connection, a name that does
/// not resolve, a connection dropped before the body was complete, a refused
/// redirect. An HTTP status, whatever it is, is an answer and not this error.
class NetworkError : public Error
{
public:
    using Error::Error;
};

/// An answer that cannot be read: bytes that are not text in the announced
/// charset, text that is not JSON, or JSON of the wrong shape.
class FormatError : public Error
{
public:
    using Error::Error;
};

} // namespace kivelo
