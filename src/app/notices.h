#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

class QTimer;

namespace kivelo {

/// Short notices at the bottom of the window, each shown for four seconds.
/// A new notice replaces the one on screen and starts its own four seconds.
class Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// Counts notices shown, so views can restart their entrance animation
    /// when the same text is shown again.
    Q_PROPERTY(int serial READ serial NOTIFY changed)

public:
    static constexpr int kDurationMs = 4000;

    static Notices *instance();
    static Notices *create(QQmlEngine *, QJSEngine *);

    QString text() const { return m_text; }
    bool shown() const { return m_shown; }
    int serial() const { return m_serial; }

    Q_INVOKABLE void show(const QString &text);
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    /// Once per notice shown.
    void noticeShown(const QString &text);

private:
    explicit Notices(QObject *parent = nullptr);
    QTimer *m_timer;
    QString m_text;
    bool m_shown = false;
    int m_serial = 0;
};

} // namespace kivelo
