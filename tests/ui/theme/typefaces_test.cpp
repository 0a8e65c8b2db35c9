// The bundled typefaces are TrueType or OpenType, the formats the font
// database loads on every system (on Windows it loads no WOFF, and a face it
// cannot load falls back to another font without a word).
#include "theme/app_theme.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

bool isTrueTypeOrOpenType(const QByteArray &head)
{
    return head == QByteArray("\x00\x01\x00\x00", 4) || head == "OTTO" || head == "true";
}

TEST(Typefaces, EveryBundledFaceIsTrueTypeOrOpenTypeAndLoads)
{
    QStringList faces;
    QDirIterator it(QStringLiteral(":/assets/fonts"), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".txt")))
            continue; // licence texts
        faces.append(file);
        QFile font(file);
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(isTrueTypeOrOpenType(font.read(4))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".otf")))
            << file.toStdString();
    }
    EXPECT_FALSE(faces.isEmpty());

    AppTheme::loadFonts();
    for (const QString &family :
         {AppTheme::spaceGrotesk(), QStringLiteral("Manrope"), QStringLiteral("Bebas Neue")}) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::families().contains(family));
    }
    // Each bundled weight of Space Grotesk resolves to its own face, as the theme asks.
    const AppTheme &theme = *AppTheme::light();
    for (const QFont &font : {theme.titleLarge(), theme.navTabFont()}) {
        EXPECT_EQ(QFontInfo(font).family(), AppTheme::spaceGrotesk());
        EXPECT_EQ(QFontInfo(font).weight(), font.weight());
    }
}

} // namespace
