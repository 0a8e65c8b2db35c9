#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace kivelo {

class MprisMediaControls;

/// The MPRIS player interface ("org.mpris.MediaPlayer2.Player") of the
/// published player: its state as properties, and the desktop's requests
/// passed on as the controls' signals once they are judged possible.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisMediaControls *controls);

    QString playbackStatus() const;
    double rate() const;
    double minimumRate() const;
    double maximumRate() const;
    QVariantMap metadata() const;
    double volume() const;
    qlonglong position() const;
    // One item at a time: there is no next or previous one.
    bool canGoNext() const { return false; }
    bool canGoPrevious() const { return false; }
    bool canControl() const { return true; }

    void setRate(double rate);
    void setVolume(double volume);

public Q_SLOTS:
    void Next() {}
    void Previous() {}
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    void OpenUri(const QString &uri) { Q_UNUSED(uri); }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MprisMediaControls *m_controls;
};

} // namespace kivelo
