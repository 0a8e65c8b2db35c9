#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The one theme of the application: light text on near-black surfaces with
/// a single green accent for selection, progress and primary actions.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor screenBackground MEMBER screenBackground CONSTANT)
    Q_PROPERTY(QColor mutedText MEMBER mutedText CONSTANT)

    // Text styles (Material 3 sizes; Manrope unless noted).
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)   // Bebas Neue 44
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT) // Bebas Neue 34
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)   // Bebas Neue 28
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)   // Space Grotesk 600
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT) // Space Grotesk 600
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT) // weight 500
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT) // Space Grotesk 600
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT) // Space Grotesk 600

public:
    const QColor primary{0xFF368921u};
    const QColor onPrimary{0xFF000000u};
    const QColor error{0xFFCF6679u};
    const QColor surface{0xFF171A21u};
    const QColor onSurface{0xFFF3F1ECu};
    const QColor surfaceContainerHighest{0xFF20252Eu};
    const QColor background{0xFF121212u};
    const QColor onBackground{0xFFFFFFFFu};
    const QColor screenBackground{0xFF0C0E12u};
    const QColor mutedText{0xFF8C96A3u};

    static AppTheme *light();
    /// Registers the bundled typefaces with the font database; call once
    /// after the application object exists and before the first window.
    static void loadFonts();

    static QString manrope() { return QStringLiteral("Manrope"); }
    static QString bebasNeue() { return QStringLiteral("Bebas Neue"); }
    static QString spaceGrotesk() { return QStringLiteral("Space Grotesk"); }

    QFont displayLarge() const { return font(bebasNeue(), 44, QFont::Normal, 1.2); }
    QFont displayMedium() const { return font(bebasNeue(), 34, QFont::Normal, 1.1); }
    QFont displaySmall() const { return font(bebasNeue(), 28, QFont::Normal, 1.05); }
    QFont headlineMedium() const { return font(manrope(), 28, QFont::Normal); }
    QFont titleLarge() const { return font(spaceGrotesk(), 22, QFont::DemiBold); }
    QFont titleMedium() const { return font(spaceGrotesk(), 16, QFont::DemiBold, 0.15); }
    QFont titleSmall() const { return font(manrope(), 14, QFont::Medium, 0.1); }
    QFont bodyLarge() const { return font(manrope(), 16, QFont::Medium, 0.5); }
    QFont bodyMedium() const { return font(manrope(), 14, QFont::Normal, 0.25); }
    QFont bodySmall() const { return font(manrope(), 12, QFont::Normal, 0.4); }
    QFont labelLarge() const { return font(spaceGrotesk(), 14, QFont::DemiBold, 0.1); }
    QFont labelSmall() const { return font(spaceGrotesk(), 11, QFont::DemiBold, 0.5); }
    static AppTheme *create(QQmlEngine *, QJSEngine *);

private:
    AppTheme() = default;
    static QFont font(const QString &family, int pixelSize, QFont::Weight weight,
                      qreal letterSpacing = 0);
};

} // namespace kivelo
