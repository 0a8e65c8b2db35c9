/*
 * Checks the text that textForm gives for parsed JSON values and for row QVariants, and that
 * doubleText writes doubles that read back exactly. Each test walks a table of cases, and
 * SCOPED_TRACE or a streamed label names the failing case.
 */
#include "models/text_form.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <QVariant>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kivelo;

// Integers keep their integer form and reals keep a ".0" when whole. The exponent form starts at
// 1e21 and below 1e-6. An integer past the unsigned 64-bit range becomes a real. null gives empty
// text, and containers come out compact with object keys sorted.
TEST(TextForm, JsonValues)
{
    const struct
    {
        const char *json;
        const char *text;
    } cases[] = {
        {R"("Dune")", "Dune"},
        {R"("")", ""},
        {R"("  spaced  ")", "  spaced  "},
        {R"("Caf\u00e9")", "Café"},
        {"2021", "2021"},
        {"2021.0", "2021.0"},
        {"0", "0"},
        {"-5", "-5"},
        {"7.5", "7.5"},
        {"0.1", "0.1"},
        {"-0.0", "-0.0"},
        {"1E2", "100.0"},
        {"1e20", "100000000000000000000.0"},
        {"123456789012345680000.0", "123456789012345680000.0"},
        {"1e21", "1e+21"},
        {"1.5e300", "1.5e+300"},
        {"0.000001", "0.000001"},
        {"1.5e-7", "1.5e-7"},
        {"1e-7", "1e-7"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"123456789012345678901234", "1.2345678901234569e+23"},
        {"true", "true"},
        {"false", "false"},
        {"null", ""},
        {"[1, 2.0, \"a\"]", R"([1,2.0,"a"])"},
        {R"({"b": 1, "a": null})", R"({"a":null,"b":1})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Every case is valid JSON, so parse never throws here.
        EXPECT_EQ(textForm(nlohmann::json::parse(c.json)), QString::fromUtf8(c.text));
    }
}

// The cases include the smallest denormal and the largest finite double, both of which must
// survive the text round trip.
TEST(TextForm, DoubleTextReadsBackTheSame)
{
    for (const double value : {0.1, 1.0 / 3.0, 2.0 / 3.0 * 1e15, 5e-324, 1.7976931348623157e308,
                               123456.789, -42.125, 4.35, 1e21, 9.999999999999999e20}) {
        const QString text = doubleText(value);
        EXPECT_EQ(text.toDouble(), value) << text.toStdString();
    }
    // Infinities and NaN are spelled as words rather than read back.
    EXPECT_EQ(doubleText(std::numeric_limits<double>::infinity()), QStringLiteral("Infinity"));
    EXPECT_EQ(doubleText(-std::numeric_limits<double>::infinity()), QStringLiteral("-Infinity"));
    EXPECT_EQ(doubleText(std::nan("")), QStringLiteral("NaN"));
}

// An invalid QVariant and a typed null QVariant must both give a null QString.
TEST(TextForm, RowValues)
{
    const struct
    {
        const char *what;
        QVariant value;
        QString text;
    } cases[] = {
        {"invalid", QVariant(), QString()},
        {"null", QVariant(QMetaType::fromType<QString>()), QString()},
        {"text", QVariant(QStringLiteral("Dune")), QStringLiteral("Dune")},
        {"integer", QVariant(qint64(2021)), QStringLiteral("2021")},
        {"whole real", QVariant(2021.0), QStringLiteral("2021.0")},
        {"real", QVariant(7.5), QStringLiteral("7.5")},
        {"large real", QVariant(1e21), QStringLiteral("1e+21")},
        {"boolean", QVariant(true), QStringLiteral("true")},
        {"blob", QVariant(QByteArray("Caf\xC3\xA9")), QStringLiteral("Café")},
    };
    // A qint64 prints without ".0" while a whole double keeps it, and a QByteArray is read as
    // UTF-8.
    for (const auto &c : cases)
        EXPECT_EQ(textForm(c.value), c.text) << c.what;
}
