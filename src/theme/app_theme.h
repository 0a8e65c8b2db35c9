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
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor screenBackground MEMBER screenBackground CONSTANT)
    Q_PROPERTY(QColor mutedText MEMBER mutedText CONSTANT)
    /// Body and display text.
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)

    // Component styles. Sizes are logical pixels; shadows stand for elevation.
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground CONSTANT)

    Q_PROPERTY(QColor cardColor MEMBER cardColor CONSTANT)
    Q_PROPERTY(int cardElevation MEMBER cardElevation CONSTANT)
    Q_PROPERTY(QColor cardShadow MEMBER cardShadow CONSTANT)
    Q_PROPERTY(int cardRadius MEMBER cardRadius CONSTANT)

    Q_PROPERTY(QColor chipBackground MEMBER chipBackground CONSTANT)
    Q_PROPERTY(QColor chipDisabledBackground MEMBER chipDisabledBackground CONSTANT)
    Q_PROPERTY(QColor chipSelectedBackground MEMBER chipSelectedBackground CONSTANT)
    Q_PROPERTY(int chipPaddingHorizontal MEMBER chipPaddingHorizontal CONSTANT)
    Q_PROPERTY(int chipPaddingVertical MEMBER chipPaddingVertical CONSTANT)
    Q_PROPERTY(int chipRadius MEMBER chipRadius CONSTANT)
    Q_PROPERTY(QFont chipLabelFont READ labelSmall CONSTANT)
    Q_PROPERTY(QColor chipLabelColor MEMBER chipLabelColor CONSTANT)

    Q_PROPERTY(QColor textFieldFill MEMBER textFieldFill CONSTANT)
    /// Fields on a card: the card is the same colour as a field's usual fill.
    Q_PROPERTY(QColor textFieldFillOnCard MEMBER textFieldFillOnCard CONSTANT)
    Q_PROPERTY(int textFieldRadius MEMBER textFieldRadius CONSTANT)
    Q_PROPERTY(int textFieldPaddingHorizontal MEMBER textFieldPaddingHorizontal CONSTANT)
    Q_PROPERTY(int textFieldPaddingVertical MEMBER textFieldPaddingVertical CONSTANT)

    Q_PROPERTY(int raisedButtonPaddingHorizontal MEMBER raisedButtonPaddingHorizontal CONSTANT)
    Q_PROPERTY(int raisedButtonPaddingVertical MEMBER raisedButtonPaddingVertical CONSTANT)
    Q_PROPERTY(int raisedButtonElevation MEMBER raisedButtonElevation CONSTANT)
    Q_PROPERTY(QColor raisedButtonShadow MEMBER raisedButtonShadow CONSTANT)
    Q_PROPERTY(QFont raisedButtonFont READ raisedButtonFont CONSTANT)

    Q_PROPERTY(QColor textButtonForeground MEMBER textButtonForeground CONSTANT)
    Q_PROPERTY(QFont textButtonFont READ labelLarge CONSTANT)

    Q_PROPERTY(QColor tabIndicator MEMBER tabIndicator CONSTANT)
    Q_PROPERTY(QColor tabSelectedLabel MEMBER tabSelectedLabel CONSTANT)
    Q_PROPERTY(QColor tabUnselectedLabel MEMBER tabUnselectedLabel CONSTANT)
    Q_PROPERTY(QFont tabLabelFont READ labelLarge CONSTANT)

    Q_PROPERTY(QColor bottomNavBackground MEMBER bottomNavBackground CONSTANT)
    Q_PROPERTY(int bottomNavElevation MEMBER bottomNavElevation CONSTANT)
    Q_PROPERTY(QColor bottomNavSelected MEMBER bottomNavSelected CONSTANT)
    Q_PROPERTY(QColor bottomNavUnselected MEMBER bottomNavUnselected CONSTANT)

    Q_PROPERTY(QColor progressColor MEMBER progressColor CONSTANT)
    /// Cross-fades between screens and of the theme itself, in ms.
    Q_PROPERTY(int transitionMs MEMBER transitionMs CONSTANT)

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
    const QColor secondary{0xFF368921u};
    const QColor onSecondary{0xFF000000u};
    const QColor error{0xFFCF6679u};
    const QColor onError{0xFF000000u};
    const QColor surface{0xFF171A21u};
    const QColor onSurface{0xFFF3F1ECu};
    const QColor surfaceContainerHighest{0xFF20252Eu};
    const QColor background{0xFF121212u};
    const QColor onBackground{0xFFFFFFFFu};
    const QColor screenBackground{0xFF0C0E12u};
    const QColor mutedText{0xFF8C96A3u};
    const QColor textColor{0xFFF3F1ECu};

    const QColor appBarForeground{0xFFF3F1ECu};

    const QColor cardColor{0xFF171A21u};
    const int cardElevation = 4;
    const QColor cardShadow{QColor::fromRgbF(0, 0, 0, 0.35f)};
    const int cardRadius = 20;

    const QColor chipBackground{0xFF20252Eu};
    const QColor chipDisabledBackground{0xFF20252Eu};
    const QColor chipSelectedBackground{QColor::fromRgba(0x40368921u)}; // primary at 25 %
    const int chipPaddingHorizontal = 10;
    const int chipPaddingVertical = 6;
    const int chipRadius = 20;
    const QColor chipLabelColor{0xFFF3F1ECu};

    const QColor textFieldFill{0xFF171A21u};
    const QColor textFieldFillOnCard{0xFF20252Eu};
    const int textFieldRadius = 16;
    const int textFieldPaddingHorizontal = 14;
    const int textFieldPaddingVertical = 12;

    const int raisedButtonPaddingHorizontal = 20;
    const int raisedButtonPaddingVertical = 12;
    const int raisedButtonElevation = 2;
    const QColor raisedButtonShadow{QColor::fromRgbF(0, 0, 0, 0.20f)};

    const QColor textButtonForeground{0xFFF3F1ECu};

    const QColor tabIndicator{0xFF368921u};
    const QColor tabSelectedLabel{0xFFF3F1ECu};
    const QColor tabUnselectedLabel{0xFF8C96A3u};

    const QColor bottomNavBackground{0xFF0C0E12u};
    const int bottomNavElevation = 8;
    const QColor bottomNavSelected{0xFF368921u};
    const QColor bottomNavUnselected{0xFF8C96A3u};

    const QColor progressColor{0xFF368921u};
    const int transitionMs = 200;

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
    QFont raisedButtonFont() const { return font(spaceGrotesk(), 14, QFont::DemiBold, 0.4); }
    static AppTheme *create(QQmlEngine *, QJSEngine *);

private:
    AppTheme() = default;
    static QFont font(const QString &family, int pixelSize, QFont::Weight weight,
                      qreal letterSpacing = 0);
};

} // namespace kivelo
