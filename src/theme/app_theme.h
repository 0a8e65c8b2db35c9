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
    Q_PROPERTY(int tabIndicatorWeight MEMBER tabIndicatorWeight CONSTANT)
    Q_PROPERTY(QColor tabSelectedLabel MEMBER tabSelectedLabel CONSTANT)
    Q_PROPERTY(QColor tabUnselectedLabel MEMBER tabUnselectedLabel CONSTANT)
    Q_PROPERTY(QFont tabLabelFont READ labelLarge CONSTANT)
    /// The home shell's navigation tabs: the tab style in bold, the selected
    /// label in the accent colour and the others in white at 72 %.
    Q_PROPERTY(QFont navTabFont READ navTabFont CONSTANT)
    Q_PROPERTY(QColor navTabSelectedLabel MEMBER navTabSelectedLabel CONSTANT)
    Q_PROPERTY(QColor navTabUnselectedLabel MEMBER navTabUnselectedLabel CONSTANT)
    Q_PROPERTY(int navTabRadius MEMBER navTabRadius CONSTANT)

    Q_PROPERTY(QColor bottomNavBackground MEMBER bottomNavBackground CONSTANT)
    Q_PROPERTY(int bottomNavElevation MEMBER bottomNavElevation CONSTANT)
    Q_PROPERTY(QColor bottomNavSelected MEMBER bottomNavSelected CONSTANT)
    Q_PROPERTY(QColor bottomNavUnselected MEMBER bottomNavUnselected CONSTANT)

    Q_PROPERTY(QColor progressColor MEMBER progressColor CONSTANT)

    // Surfaces and overlays of our own widgets.
    /// Hairlines between areas and around raised surfaces.
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder CONSTANT)
    /// Laid over a transparent control under the pointer, and while pressed.
    Q_PROPERTY(QColor hoverOverlay MEMBER hoverOverlay CONSTANT)
    Q_PROPERTY(QColor pressedOverlay MEMBER pressedOverlay CONSTANT)
    Q_PROPERTY(QColor textSelection MEMBER textSelection CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    /// Secondary text on the screen background: white at 72 %.
    Q_PROPERTY(QColor onBackgroundSoft MEMBER onBackgroundSoft CONSTANT)
    Q_PROPERTY(int checkBoxRadius MEMBER checkBoxRadius CONSTANT)
    Q_PROPERTY(int menuRadius MEMBER menuRadius CONSTANT)
    Q_PROPERTY(int menuItemRadius MEMBER menuItemRadius CONSTANT)
    Q_PROPERTY(int noticeRadius MEMBER noticeRadius CONSTANT)
    Q_PROPERTY(int listRowRadius MEMBER listRowRadius CONSTANT)

    // Screen styles.
    Q_PROPERTY(QFont splashTitleFont READ splashTitleFont CONSTANT)
    /// The splash's welcome line: white at 70 %.
    Q_PROPERTY(QColor splashLineColor MEMBER splashLineColor CONSTANT)
    Q_PROPERTY(QFont updateTitleFont READ updateTitleFont CONSTANT)
    Q_PROPERTY(QFont authHeadlineFont READ authHeadlineFont CONSTANT)
    Q_PROPERTY(QFont authWelcomeFont READ authWelcomeFont CONSTANT)
    Q_PROPERTY(QFont authCardTitleFont READ authCardTitleFont CONSTANT)
    /// The sign-in screens' welcome pane: the accent fading into the background.
    Q_PROPERTY(QColor welcomeGradientTop MEMBER welcomeGradientTop CONSTANT)
    Q_PROPERTY(QColor welcomeGradientMiddle MEMBER welcomeGradientMiddle CONSTANT)
    Q_PROPERTY(QFont avatarInitialFont READ avatarInitialFont CONSTANT)
    Q_PROPERTY(QFont ribbonFont READ ribbonFont CONSTANT)
    Q_PROPERTY(QColor ribbonLabel MEMBER ribbonLabel CONSTANT)
    Q_PROPERTY(QFont pageHeaderFont READ pageHeaderFont CONSTANT)
    Q_PROPERTY(QFont listTitleFont READ listTitleFont CONSTANT)
    Q_PROPERTY(QFont listCaptionFont READ listCaptionFont CONSTANT)
    Q_PROPERTY(QFont ratingFont READ ratingFont CONSTANT)
    /// Cross-fades between screens and of the theme itself, in ms.
    Q_PROPERTY(int transitionMs MEMBER transitionMs CONSTANT)

    // Media hub: carousel, section rows, ranked row and cards.
    Q_PROPERTY(QFont hubIntroTitleFont READ hubIntroTitleFont CONSTANT)
    Q_PROPERTY(QFont hubIntroSubtitleFont READ bodyLarge CONSTANT)
    /// Light grey: the intro's subtitle and a slide's facts line.
    Q_PROPERTY(QColor hubLightText MEMBER hubLightText CONSTANT)
    Q_PROPERTY(QFont heroTitleFont READ heroTitleFont CONSTANT)
    Q_PROPERTY(QFont heroFactsFont READ bodyMedium CONSTANT)
    Q_PROPERTY(int heroRadius MEMBER heroRadius CONSTANT)
    /// The darkening behind a slide's text, strongest at the left.
    Q_PROPERTY(QColor heroShade MEMBER heroShade CONSTANT)
    Q_PROPERTY(QColor heroDot MEMBER heroDot CONSTANT)
    Q_PROPERTY(QColor heroOutline MEMBER heroOutline CONSTANT)
    Q_PROPERTY(QFont sectionTitleFont READ sectionTitleFont CONSTANT)
    Q_PROPERTY(QFont movieCardTitleFont READ movieCardTitleFont CONSTANT)
    Q_PROPERTY(int movieCardRadius MEMBER movieCardRadius CONSTANT)
    /// Laid over a card's picture while the pointer is on it.
    Q_PROPERTY(QColor movieCardHoverShade MEMBER movieCardHoverShade CONSTANT)
    Q_PROPERTY(QColor hoverPlayDisc MEMBER hoverPlayDisc CONSTANT)
    Q_PROPERTY(QColor hoverPlayIcon MEMBER hoverPlayIcon CONSTANT)
    Q_PROPERTY(QColor arrowButtonFill MEMBER arrowButtonFill CONSTANT)
    Q_PROPERTY(QColor arrowButtonHoverFill MEMBER arrowButtonHoverFill CONSTANT)
    Q_PROPERTY(QColor arrowButtonIcon MEMBER arrowButtonIcon CONSTANT)
    Q_PROPERTY(QFont rankNumeralFont READ rankNumeralFont CONSTANT)
    Q_PROPERTY(QColor rankNumeral MEMBER rankNumeral CONSTANT)

    // Genres page, category grid and search screen.
    Q_PROPERTY(int browseGridSpacing MEMBER browseGridSpacing CONSTANT)
    Q_PROPERTY(int genreTileRadius MEMBER genreTileRadius CONSTANT)
    /// A picture column of a genre tile without a title to show.
    Q_PROPERTY(QColor genreTileEmptyColumn MEMBER genreTileEmptyColumn CONSTANT)
    /// The bottom of the darkening over a genre tile's pictures.
    Q_PROPERTY(QColor genreTileShade MEMBER genreTileShade CONSTANT)
    Q_PROPERTY(QFont genreTileNameFont READ genreTileNameFont CONSTANT)
    Q_PROPERTY(int posterTileRadius MEMBER posterTileRadius CONSTANT)
    Q_PROPERTY(QFont posterTileNameFont READ posterTileNameFont CONSTANT)
    Q_PROPERTY(int resultTileRadius MEMBER resultTileRadius CONSTANT)
    Q_PROPERTY(QColor resultChevron MEMBER resultChevron CONSTANT)
    /// Vertical padding of the dense search fields in title bars.
    Q_PROPERTY(int denseFieldPaddingVertical MEMBER denseFieldPaddingVertical CONSTANT)

    // Random, updates and favourites pages.
    /// The star before a rating.
    Q_PROPERTY(QColor ratingStar MEMBER ratingStar CONSTANT)
    Q_PROPERTY(int randomCardRadius MEMBER randomCardRadius CONSTANT)
    Q_PROPERTY(QFont randomCardTitleFont READ randomCardTitleFont CONSTANT)
    Q_PROPERTY(QFont randomCardKindFont READ randomCardKindFont CONSTANT)

    // Detail page and trailer; the sheet entries serve the player too.
    /// Behind the backdrop while it loads, and around the video.
    Q_PROPERTY(QColor detailBackground MEMBER detailBackground CONSTANT)
    /// Laid over the whole backdrop, then the gradient that darkens it
    /// further towards the bottom.
    Q_PROPERTY(QColor detailBackdropShade MEMBER detailBackdropShade CONSTANT)
    Q_PROPERTY(QColor detailGradientTop MEMBER detailGradientTop CONSTANT)
    Q_PROPERTY(QColor detailGradientBottom MEMBER detailGradientBottom CONSTANT)
    /// The translucent buttons of the top bar.
    Q_PROPERTY(QColor glassButtonFill MEMBER glassButtonFill CONSTANT)
    Q_PROPERTY(QColor glassButtonHoverFill MEMBER glassButtonHoverFill CONSTANT)
    Q_PROPERTY(QColor glassButtonBorder MEMBER glassButtonBorder CONSTANT)
    Q_PROPERTY(int glassButtonRadius MEMBER glassButtonRadius CONSTANT)
    /// The translucent cards of the page's body.
    Q_PROPERTY(QColor surfaceCardFill MEMBER surfaceCardFill CONSTANT)
    Q_PROPERTY(QColor surfaceCardBorder MEMBER surfaceCardBorder CONSTANT)
    Q_PROPERTY(int surfaceCardRadius MEMBER surfaceCardRadius CONSTANT)
    Q_PROPERTY(QColor posterFrame MEMBER posterFrame CONSTANT)
    Q_PROPERTY(int posterFrameRadius MEMBER posterFrameRadius CONSTANT)
    Q_PROPERTY(QColor detailChipFill MEMBER detailChipFill CONSTANT)
    Q_PROPERTY(QColor detailChipBorder MEMBER detailChipBorder CONSTANT)
    /// White text and icons over artwork.
    Q_PROPERTY(QColor onArtwork MEMBER onArtwork CONSTANT)
    /// Secondary text over artwork: white at 70 %.
    Q_PROPERTY(QColor onArtworkSoft MEMBER onArtworkSoft CONSTANT)
    Q_PROPERTY(QColor detailActionFill MEMBER detailActionFill CONSTANT)
    Q_PROPERTY(QColor detailActionHoverFill MEMBER detailActionHoverFill CONSTANT)
    Q_PROPERTY(int detailActionRadius MEMBER detailActionRadius CONSTANT)
    /// The light box of a picture that is loading or missing.
    Q_PROPERTY(QColor imagePlaceholder MEMBER imagePlaceholder CONSTANT)
    /// An episode tile: the accent colours, faint, and a thin accent edge.
    Q_PROPERTY(QColor episodeTileTintStart MEMBER episodeTileTintStart CONSTANT)
    Q_PROPERTY(QColor episodeTileTintEnd MEMBER episodeTileTintEnd CONSTANT)
    Q_PROPERTY(QColor episodeTileBorder MEMBER episodeTileBorder CONSTANT)
    Q_PROPERTY(int episodeTileRadius MEMBER episodeTileRadius CONSTANT)
    Q_PROPERTY(QColor episodeChipFill MEMBER episodeChipFill CONSTANT)
    Q_PROPERTY(QColor sheetBackground MEMBER sheetBackground CONSTANT)
    Q_PROPERTY(QColor sheetHandle MEMBER sheetHandle CONSTANT)
    Q_PROPERTY(int sheetRadius MEMBER sheetRadius CONSTANT)
    Q_PROPERTY(QColor sheetDim MEMBER sheetDim CONSTANT)
    Q_PROPERTY(QFont detailFactsFont READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont detailMetaLabelFont READ detailMetaLabelFont CONSTANT)
    Q_PROPERTY(QFont detailCreditNameFont READ detailCreditNameFont CONSTANT)
    Q_PROPERTY(QFont episodeTitleFont READ episodeTitleFont CONSTANT)

    // Player screen: its controls over the video, its speed sheet and dialogs.
    /// Behind the page while there is no video to show.
    Q_PROPERTY(QColor playerBackground MEMBER playerBackground CONSTANT)
    /// Text and icons of the player, over the video and on its sheet and dialogs.
    Q_PROPERTY(QColor playerForeground MEMBER playerForeground CONSTANT)
    /// The pause bars and the play triangle, cut out of the accent's disc.
    Q_PROPERTY(QColor playerPlayMark MEMBER playerPlayMark CONSTANT)
    /// The player's overlay over the video: top bar and messages.
    Q_PROPERTY(QColor playerOverlay MEMBER playerOverlay CONSTANT)
    /// The player's second accent: slider knobs and the buffering spinner.
    Q_PROPERTY(QColor playerKnob MEMBER playerKnob CONSTANT)
    /// Round buttons and notice boxes over the video.
    Q_PROPERTY(QColor playerControlBackground MEMBER playerControlBackground CONSTANT)
    /// The slider track after the knob.
    Q_PROPERTY(QColor playerTrackFaint MEMBER playerTrackFaint CONSTANT)
    Q_PROPERTY(QColor playerSubtitleBackground MEMBER playerSubtitleBackground CONSTANT)
    /// Light grey on the video: time labels, unselected options.
    Q_PROPERTY(QColor playerSoftText MEMBER playerSoftText CONSTANT)
    Q_PROPERTY(QFont playerTitleFont READ playerTitleFont CONSTANT)
    /// The titles of the speed sheet and of the track dialog.
    Q_PROPERTY(QFont playerSheetTitleFont READ playerSheetTitleFont CONSTANT)
    Q_PROPERTY(QFont playerDialogTitleFont READ playerDialogTitleFont CONSTANT)
    Q_PROPERTY(QFont playerDialogButtonFont READ playerDialogButtonFont CONSTANT)

    // The size scale, in logical pixels: the QML takes its gaps, margins,
    // paddings, corner radii, icon and control sizes from here rather than
    // writing numbers. The spacing steps are named as design tokens are: the
    // number is the step's share of the 8-pixel base, in hundredths (space100
    // is 8, space050 is 4, space175 is 14).
    Q_PROPERTY(int space025 MEMBER space025 CONSTANT)
    Q_PROPERTY(int space050 MEMBER space050 CONSTANT)
    Q_PROPERTY(int space075 MEMBER space075 CONSTANT)
    Q_PROPERTY(int space100 MEMBER space100 CONSTANT)
    Q_PROPERTY(int space125 MEMBER space125 CONSTANT)
    Q_PROPERTY(int space150 MEMBER space150 CONSTANT)
    Q_PROPERTY(int space175 MEMBER space175 CONSTANT)
    Q_PROPERTY(int space200 MEMBER space200 CONSTANT)
    Q_PROPERTY(int space225 MEMBER space225 CONSTANT)
    Q_PROPERTY(int space250 MEMBER space250 CONSTANT)
    Q_PROPERTY(int space275 MEMBER space275 CONSTANT)
    Q_PROPERTY(int space300 MEMBER space300 CONSTANT)
    Q_PROPERTY(int space350 MEMBER space350 CONSTANT)
    Q_PROPERTY(int space400 MEMBER space400 CONSTANT)
    Q_PROPERTY(int space450 MEMBER space450 CONSTANT)
    /// Corner radii of the small surfaces that have no entry of their own.
    Q_PROPERTY(int radiusXxs MEMBER radiusXxs CONSTANT)
    Q_PROPERTY(int radiusXs MEMBER radiusXs CONSTANT)
    Q_PROPERTY(int radiusS MEMBER radiusS CONSTANT)
    Q_PROPERTY(int radiusM MEMBER radiusM CONSTANT)
    Q_PROPERTY(int radiusL MEMBER radiusL CONSTANT)
    Q_PROPERTY(int radiusXl MEMBER radiusXl CONSTANT)
    Q_PROPERTY(int radiusXxl MEMBER radiusXxl CONSTANT)
    /// Icon sizes; `iconL` is an icon button's.
    Q_PROPERTY(int iconXs MEMBER iconXs CONSTANT)
    Q_PROPERTY(int iconS MEMBER iconS CONSTANT)
    Q_PROPERTY(int iconM MEMBER iconM CONSTANT)
    Q_PROPERTY(int iconL MEMBER iconL CONSTANT)
    Q_PROPERTY(int iconXl MEMBER iconXl CONSTANT)
    /// Control heights: small (a row's arrows, a chip of the player), the
    /// usual one (icon, text and menu buttons), large (the buttons over
    /// artwork, an option of a list), a raised button, and a title bar.
    Q_PROPERTY(int controlHeightS MEMBER controlHeightS CONSTANT)
    Q_PROPERTY(int controlHeightM MEMBER controlHeightM CONSTANT)
    Q_PROPERTY(int controlHeightL MEMBER controlHeightL CONSTANT)
    Q_PROPERTY(int raisedButtonHeight MEMBER raisedButtonHeight CONSTANT)
    Q_PROPERTY(int barHeight MEMBER barHeight CONSTANT)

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
    const int tabIndicatorWeight = 2;
    const QColor tabSelectedLabel{0xFFF3F1ECu};
    const QColor tabUnselectedLabel{0xFF8C96A3u};
    const QColor navTabSelectedLabel{0xFF368921u};
    const QColor navTabUnselectedLabel{QColor::fromRgbF(1, 1, 1, 0.72f)};
    const int navTabRadius = 10;

    const QColor bottomNavBackground{0xFF0C0E12u};
    const int bottomNavElevation = 8;
    const QColor bottomNavSelected{0xFF368921u};
    const QColor bottomNavUnselected{0xFF8C96A3u};

    const QColor progressColor{0xFF368921u};

    const QColor divider{QColor::fromRgbF(1, 1, 1, 0.06f)};
    const QColor cardBorder{QColor::fromRgbF(1, 1, 1, 0.05f)};
    const QColor hoverOverlay{QColor::fromRgbF(1, 1, 1, 0.06f)};
    const QColor pressedOverlay{QColor::fromRgbF(1, 1, 1, 0.12f)};
    const QColor textSelection{QColor::fromRgbF(0x36 / 255.f, 0x89 / 255.f, 0x21 / 255.f, 0.55f)};
    const QColor shadow{0xFF000000u};
    const QColor onBackgroundSoft{QColor::fromRgbF(1, 1, 1, 0.72f)};
    const int checkBoxRadius = 6;
    const int menuRadius = 12;
    const int menuItemRadius = 8;
    const int noticeRadius = 14;
    const int listRowRadius = 12;

    const QColor splashLineColor{QColor::fromRgbF(1, 1, 1, 0.70f)};
    const QColor welcomeGradientTop{blend(screenBackground, primary, 0.22)};
    const QColor welcomeGradientMiddle{blend(screenBackground, primary, 0.06)};
    const QColor ribbonLabel{0xFFFFFFFFu};
    const int transitionMs = 200;

    // Media hub: carousel, section rows, ranked row and cards.
    const QColor hubLightText{0xFFB9C0C9u};
    const int heroRadius = 18;
    const QColor heroShade{QColor::fromRgbF(0, 0, 0, 0.88f)};
    const QColor heroDot{QColor::fromRgbF(1, 1, 1, 0.35f)};
    const QColor heroOutline{0xFFFFFFFFu};
    const int movieCardRadius = 10;
    const QColor movieCardHoverShade{QColor::fromRgbF(0, 0, 0, 0.45f)};
    const QColor hoverPlayDisc{0xFFFFFFFFu};
    const QColor hoverPlayIcon{0xFF000000u};
    const QColor arrowButtonFill{QColor::fromRgbF(0, 0, 0, 0.55f)};
    const QColor arrowButtonHoverFill{QColor::fromRgbF(0, 0, 0, 0.78f)};
    const QColor arrowButtonIcon{0xFFFFFFFFu};
    const QColor rankNumeral{QColor::fromRgbF(1, 1, 1, 0.16f)};

    // Genres page, category grid and search screen.
    const int browseGridSpacing = 16;
    const int genreTileRadius = 18;
    const QColor genreTileEmptyColumn{0xFF101318u};
    const QColor genreTileShade{QColor::fromRgbF(0, 0, 0, 0.88f)};
    const int posterTileRadius = 12;
    const int resultTileRadius = 14;
    const QColor resultChevron{0xFF5A6270u};
    const int denseFieldPaddingVertical = 9;

    // Random, updates and favourites pages.
    const QColor ratingStar{0xFFFFC107u}; // amber
    const int randomCardRadius = 18;

    // Detail page and trailer; the sheet entries serve the player too.
    const QColor detailBackground{0xFF000000u};
    const QColor detailBackdropShade{QColor::fromRgbF(0, 0, 0, 0.55f)};
    const QColor detailGradientTop{QColor::fromRgbF(0, 0, 0, 0.15f)};
    const QColor detailGradientBottom{QColor::fromRgbF(0, 0, 0, 0.92f)};
    const QColor glassButtonFill{QColor::fromRgbF(1, 1, 1, 0.12f)};
    const QColor glassButtonHoverFill{QColor::fromRgbF(1, 1, 1, 0.22f)};
    const QColor glassButtonBorder{QColor::fromRgbF(1, 1, 1, 0.18f)};
    const int glassButtonRadius = 14;
    const QColor surfaceCardFill{QColor::fromRgbF(0.04f, 0.05f, 0.07f, 0.72f)};
    const QColor surfaceCardBorder{QColor::fromRgbF(1, 1, 1, 0.08f)};
    const int surfaceCardRadius = 20;
    const QColor posterFrame{0xFFFFFFFFu};
    const int posterFrameRadius = 16;
    const QColor detailChipFill{QColor::fromRgbF(1, 1, 1, 0.10f)};
    const QColor detailChipBorder{QColor::fromRgbF(1, 1, 1, 0.14f)};
    const QColor onArtwork{0xFFFFFFFFu};
    const QColor onArtworkSoft{QColor::fromRgbF(1, 1, 1, 0.70f)};
    const QColor detailActionFill{QColor::fromRgbF(1, 1, 1, 0.08f)};
    const QColor detailActionHoverFill{QColor::fromRgbF(1, 1, 1, 0.16f)};
    const int detailActionRadius = 14;
    const QColor imagePlaceholder{QColor::fromRgbF(1, 1, 1, 0.10f)};
    const QColor episodeTileTintStart{QColor::fromRgba(0x2E368921u)}; // primary at 18 %
    const QColor episodeTileTintEnd{QColor::fromRgba(0x0F368921u)};   // primary at 6 %
    const QColor episodeTileBorder{QColor::fromRgba(0x55368921u)};    // primary at 33 %
    const int episodeTileRadius = 16;
    const QColor episodeChipFill{QColor::fromRgbF(1, 1, 1, 0.08f)};
    const QColor sheetBackground{0xFF171A21u};
    const QColor sheetHandle{QColor::fromRgbF(1, 1, 1, 0.30f)};
    const int sheetRadius = 24;
    const QColor sheetDim{QColor::fromRgbF(0, 0, 0, 0.55f)};

    // The size scale.
    const int space025 = 2;
    const int space050 = 4;
    const int space075 = 6;
    const int space100 = 8;
    const int space125 = 10;
    const int space150 = 12;
    const int space175 = 14;
    const int space200 = 16;
    const int space225 = 18;
    const int space250 = 20;
    const int space275 = 22;
    const int space300 = 24;
    const int space350 = 28;
    const int space400 = 32;
    const int space450 = 36;
    const int radiusXxs = 2;
    const int radiusXs = 4;
    const int radiusS = 6;
    const int radiusM = 8;
    const int radiusL = 10;
    const int radiusXl = 12;
    const int radiusXxl = 16;
    const int iconXs = 16;
    const int iconS = 18;
    const int iconM = 20;
    const int iconL = 22;
    const int iconXl = 24;
    const int controlHeightS = 36;
    const int controlHeightM = 40;
    const int controlHeightL = 44;
    const int raisedButtonHeight = 46;
    const int barHeight = 68;

    // Player screen.
    const QColor playerBackground{0xFF000000u};
    const QColor playerForeground{0xFFFFFFFFu};
    const QColor playerPlayMark{0xFF000000u};
    const QColor playerOverlay{QColor::fromRgbF(0, 0, 0, 0.55f)};
    const QColor playerKnob{0xFFFF9800u};
    const QColor playerControlBackground{QColor::fromRgbF(0, 0, 0, 0.45f)};
    const QColor playerTrackFaint{QColor::fromRgbF(1, 1, 1, 0.24f)};
    const QColor playerSubtitleBackground{QColor::fromRgbF(0, 0, 0, 0.55f)};
    const QColor playerSoftText{QColor::fromRgbF(1, 1, 1, 0.70f)};

    static AppTheme *light();
    /// Registers the bundled typefaces with the font database; call once
    /// after the application object exists and before the first window.
    static void loadFonts();

    /// Letter spacing of body text, in logical pixels.
    static constexpr qreal kBodySpacing = 0.25;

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
    QFont bodyMedium() const { return font(manrope(), 14, QFont::Normal, kBodySpacing); }
    QFont bodySmall() const { return font(manrope(), 12, QFont::Normal, 0.4); }
    QFont labelLarge() const { return font(spaceGrotesk(), 14, QFont::DemiBold, 0.1); }
    QFont labelSmall() const { return font(spaceGrotesk(), 11, QFont::DemiBold, 0.5); }
    QFont raisedButtonFont() const { return font(spaceGrotesk(), 14, QFont::DemiBold, 0.4); }
    // Screen styles keep the letter spacing of the body text they replace.
    QFont navTabFont() const { return font(spaceGrotesk(), 15, QFont::Bold, kBodySpacing); }
    QFont splashTitleFont() const { return font(manrope(), 30, QFont::Bold, kBodySpacing); }
    QFont updateTitleFont() const { return font(spaceGrotesk(), 24, QFont::Bold, kBodySpacing); }
    QFont authHeadlineFont() const { return font(bebasNeue(), 64, QFont::Normal, 1.6); }
    QFont authWelcomeFont() const { return font(manrope(), 18, QFont::Medium, kBodySpacing); }
    QFont authCardTitleFont() const
    {
        return font(spaceGrotesk(), 28, QFont::DemiBold, kBodySpacing);
    }
    QFont avatarInitialFont() const { return font(manrope(), 16, QFont::ExtraBold, kBodySpacing); }
    QFont ribbonFont() const { return font(spaceGrotesk(), 11, QFont::DemiBold, kBodySpacing); }
    QFont pageHeaderFont() const { return font(manrope(), 26, QFont::Bold, kBodySpacing); }
    QFont listTitleFont() const { return font(manrope(), 17, QFont::Bold, kBodySpacing); }
    QFont listCaptionFont() const { return font(manrope(), 13, QFont::Normal, kBodySpacing); }
    QFont ratingFont() const { return font(manrope(), 16, QFont::Bold, kBodySpacing); }
    // Media hub.
    QFont hubIntroTitleFont() const { return font(manrope(), 32, QFont::ExtraBold, kBodySpacing); }
    QFont heroTitleFont() const { return font(bebasNeue(), 52, QFont::Normal, 1.2); }
    QFont sectionTitleFont() const { return font(spaceGrotesk(), 18, QFont::Bold, 0.15); }
    QFont movieCardTitleFont() const { return font(manrope(), 13, QFont::Bold, kBodySpacing); }
    QFont rankNumeralFont() const { return font(bebasNeue(), 110, QFont::Normal); }
    // Genres page, category grid and search screen.
    QFont genreTileNameFont() const { return font(spaceGrotesk(), 21, QFont::Bold, kBodySpacing); }
    QFont posterTileNameFont() const { return font(manrope(), 13, QFont::Bold, kBodySpacing); }
    // Random, updates and favourites pages.
    QFont randomCardTitleFont() const { return font(manrope(), 16, QFont::Bold, kBodySpacing); }
    QFont randomCardKindFont() const { return font(manrope(), 13, QFont::Bold, kBodySpacing); }
    // Detail page.
    QFont detailMetaLabelFont() const { return font(manrope(), 12, QFont::Bold, 0.4); }
    QFont detailCreditNameFont() const { return font(manrope(), 13, QFont::Bold, kBodySpacing); }
    QFont episodeTitleFont() const { return font(manrope(), 15, QFont::Bold, kBodySpacing); }
    // Player screen.
    QFont playerTitleFont() const
    {
        return font(spaceGrotesk(), 16, QFont::DemiBold, kBodySpacing);
    }
    QFont playerSheetTitleFont() const
    {
        return font(spaceGrotesk(), 18, QFont::DemiBold, kBodySpacing);
    }
    QFont playerDialogTitleFont() const
    {
        return font(spaceGrotesk(), 18, QFont::Bold, kBodySpacing);
    }
    QFont playerDialogButtonFont() const
    {
        return font(spaceGrotesk(), 14, QFont::Bold, kBodySpacing);
    }

    /// A filled surface under the pointer and while pressed: a little
    /// lighter, a little darker.
    Q_INVOKABLE static QColor hoverShade(const QColor &fill) { return fill.lighter(112); }
    Q_INVOKABLE static QColor pressedShade(const QColor &fill) { return fill.darker(120); }
    static AppTheme *create(QQmlEngine *, QJSEngine *);

private:
    AppTheme() = default;
    static QFont font(const QString &family, int pixelSize, QFont::Weight weight,
                      qreal letterSpacing = 0);
    /// `over` laid on `base` at `alpha`, as one opaque colour.
    static QColor blend(const QColor &base, const QColor &over, qreal alpha);
};

} // namespace kivelo
