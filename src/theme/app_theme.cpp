/*
 * Supplies the application's single theme object to C++ and QML. light() builds it once and never
 * deletes it, create() hands that same object to the QML engine as its singleton, and loadFonts()
 * registers the bundled font files.
 */
#include "theme/app_theme.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTheme, "kivelo.theme", QtWarningMsg)

namespace kivelo {

AppTheme *AppTheme::light()
{
    static AppTheme *theme = new AppTheme;
    return theme;
}

void AppTheme::loadFonts()
{
    // TrueType and OpenType only: the font database on Windows loads no WOFF, and a face it
    // cannot load falls back to another font without a word.
    QDirIterator it(QStringLiteral(":/assets/fonts"), {"*.ttf", "*.otf"}, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFontDatabase::addApplicationFont(file) < 0)
            qCWarning(lcTheme) << "could not load typeface" << file;
    }
}

QFont AppTheme::font(const QString &family, int pixelSize, QFont::Weight weight,
                     qreal letterSpacing)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QColor AppTheme::blend(const QColor &base, const QColor &over, qreal alpha)
{
    // Each channel moves from base towards over by alpha: alpha 0.22 covers 22 % of the gap. The
    // base's own alpha is kept.
    return QColor::fromRgbF(base.redF() + (over.redF() - base.redF()) * alpha,
                            base.greenF() + (over.greenF() - base.greenF()) * alpha,
                            base.blueF() + (over.blueF() - base.blueF()) * alpha, base.alphaF());
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    AppTheme *theme = light();
    // Without CppOwnership the QML engine could delete the shared instance that light() still
    // returns.
    QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
    return theme;
}

} // namespace kivelo
