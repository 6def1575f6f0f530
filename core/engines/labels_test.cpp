#include "core/engines/labels.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

Codebook codebookFirstNamed(const QString &name)
{
    return Codebook{3, {Theme{QStringLiteral("T1"), name, QStringLiteral("what people say about it"), std::nullopt},
                        Theme{QStringLiteral("T2"), QStringLiteral("Cost"), QString(), std::nullopt}}};
}

QString line(const char *name, const char *example)
{
    return QStringLiteral("Write every code label in ") + QString::fromUtf8(name)
        + QStringLiteral(", never in English, for example: ") + QString::fromUtf8(example) + QLatin1Char('.');
}

TEST(Labels, TableHoldsFifteenLanguages)
{
    EXPECT_EQ(Labels::languages().size(), 15);
    EXPECT_EQ(Labels::languages().value(QStringLiteral("zh-HK")).name, QString::fromUtf8("繁體中文（廣東話）"));
    EXPECT_EQ(Labels::languages().value(QStringLiteral("de")).examples,
              QStringList({QString::fromUtf8("frühe Morgen"), QStringLiteral("verregnete Wochenenden")}));
}

TEST(Labels, LanguageInstruction)
{
    const struct {
        const char *name;
        const char *language;
        const char *question;
        std::optional<Codebook> codebook;
        std::optional<QString> expected;
    } cases[] = {
        {"English finds no line", "en", "How do people plan early mornings?", std::nullopt, std::nullopt},
        {"a regional English finds the English entry", "en-GB", "What matters?", std::nullopt, std::nullopt},
        {"an English study with themes still has no line", "en", "What matters?", codebookFirstNamed("Trust"),
         std::nullopt},
        {"a language the table lacks", "nl", "Wat vinden mensen?", std::nullopt, std::nullopt},
        {"the first two characters are no code", "yue-HK", "What matters?", std::nullopt, std::nullopt},
        {"a regional entry of its own", "pt-BR", "O que importa?", std::nullopt, line("português do Brasil", "manhãs cedo")},
        {"a region the table lacks falls back", "pt-AO", "O que importa?", std::nullopt, line("português", "manhãs cedo")},
        {"a script subtag falls back", "zh-Hant", "什么重要？", std::nullopt, line("简体中文", "清晨时光")},
        {"an example echoing the question is passed over", "it", "Come vivono le mattine presto i pendolari?",
         std::nullopt, line("italiano", "weekend di pioggia")},
        {"the echo is a plain substring, not a word", "it", "Le mattine in condizioni", std::nullopt,
         line("italiano", "mattine presto")},
        {"letter case folds before the echo test", "fr", "Que font-ils les MATINS ?", std::nullopt,
         line("français", "week-ends pluvieux")},
        {"both echoed: the first stands", "es", "¿Mañanas o fines de semana?", std::nullopt,
         line("español", "mañanas tempranas")},
        {"single CJK characters never echo", "ja", "早朝と雨の週末", std::nullopt, line("日本語", "早朝の時間")},
        {"nor Hangul syllables", "ko", "이른 아침", std::nullopt, line("한국어", "이른 아침")},
        {"the first theme is the example", "de", "Wie frühe Morgen?", codebookFirstNamed("Trust in the clinic"),
         line("Deutsch", "Trust in the clinic")},
        {"an empty codebook uses the table", "de", "Was zählt?", Codebook{2, {}}, line("Deutsch", "frühe Morgen")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Labels::languageInstruction(QString::fromUtf8(c.language), QString::fromUtf8(c.question), c.codebook),
                  c.expected);
    }
}

TEST(Labels, Tidy)
{
    const struct {
        const char *label;
        const char *expected;
    } cases[] = {
        {"customer_service|wait times.", "customer service wait times"},
        {"\u201CRainy weekends\u201D", "Rainy weekends"},
        {"  waiting \t\n  too\u00A0long  ", "waiting too long"},
        {"--- \"self-care\": ", " \"self-care"},
        {"\u2014 self-care \u2013", " self-care "},
        {"'...'", ""},
        {"", ""},
        {"it's fine.", "it's fine"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Labels::tidy(QString::fromUtf8(c.label)), QString::fromUtf8(c.expected));
    }
}

TEST(Labels, VagueAndWrongScript)
{
    const struct {
        const char *label;
        bool vague;
        bool wrongInCJK;
    } cases[] = {
        {"Cost", true, true},
        {"Rising cost", false, true},
        {"  cost!! ", true, true},
        {"", true, false},
        {"2024", true, false},
        {"信頼", true, false},
        {"信頼感", false, false},
        {"이른 아침", false, false},
        {"Trust 信頼感", false, false},
        {"Ｃost ｏverruns", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        EXPECT_EQ(Labels::isVague(label), c.vague);
        EXPECT_EQ(Labels::isWrongScript(label, true), c.wrongInCJK);
        // A transcript that is not CJK never makes a label wrong.
        EXPECT_FALSE(Labels::isWrongScript(label, false));
    }
}

TEST(Labels, MergeNearDuplicates)
{
    const QString doctor = QStringLiteral("waiting too long for a doctor");
    const QString appointment = QStringLiteral("waiting too long for a doctor appointment");
    const QString visit = QStringLiteral("waiting too long for a doctor appointment visit slot");
    const struct {
        const char *name;
        QStringList labels;
        QHash<QString, QString> expected;
    } cases[] = {
        {"empty", {}, {}},
        {"a longer near copy joins the one that sorts first", {appointment, doctor},
         {{doctor, doctor}, {appointment, doctor}}},
        {"one word apart of two stays apart", {QStringLiteral("rainy weekends"), QStringLiteral("rainy weekend")},
         {{QStringLiteral("rainy weekends"), QStringLiteral("rainy weekends")},
          {QStringLiteral("rainy weekend"), QStringLiteral("rainy weekend")}}},
        {"the same folded words join; capitals sort first",
         {QStringLiteral("rainy weekends"), QStringLiteral("Rainy weekends")},
         {{QStringLiteral("rainy weekends"), QStringLiteral("Rainy weekends")},
          {QStringLiteral("Rainy weekends"), QStringLiteral("Rainy weekends")}}},
        {"the more frequent label stands, whatever the text order", {doctor, appointment, appointment, appointment},
         {{doctor, appointment}, {appointment, appointment}}},
        {"joining is not transitive", {visit, appointment, appointment, doctor, doctor, doctor},
         {{doctor, doctor}, {appointment, doctor}, {visit, visit}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Labels::mergeNearDuplicates(c.labels), c.expected);
    }
}

} // namespace
} // namespace velmora
