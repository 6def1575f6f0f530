#include "platform/embedding/plain_text_dictionary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A few lines in the dictionary's own form, each showing one way a form
// can be listed.
const char *const entries = R"(# Version :: test
Miete {f}; Mietzins {m} [Süddt.] | Mieten {pl} :: rent; rental | rents
Miete {f} (Lagerform) [agr.] :: clamp
bezahlen; zahlen {vt} | bezahlend; zahlend | er/sie bezahlt; er/sie zahlt :: to pay | paying | he/she pays
Zahl {f} | Zahlen {pl} :: number | numbers
kündigen; weggehen [ugs.] {vi} :: to give notice; to quit (your job) [coll.]
weggehen {vi} :: to go away; to leave
Sonntag {m} /So/ :: Sunday /Sun/
etw. pflegen {vt} :: to care for sb./sth.
Nebenkosten {pl} :: incidental costs; incidental charges; incidental expenses; incidentals
Kurzzeitpflege {f} | Kurzzeitpflegen {pl} | Pflegeheim {n} :: short-term care | short-term care
die Miete bezahlen :: to pay the rent
Ärztin {f} | Ärztinnen {pl} :: doctor | doctors
line without its two sides
)";

TEST(PlainTextDictionaryTest, GivesTheEnglishWordsOfEachFormsFirstSense)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("de-en")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(entries);
    file.close();
    const PlainTextDictionary dictionary(file.fileName());
    ASSERT_FALSE(dictionary.isEmpty());
    const struct {
        const char *word;
        QStringList english;
    } cases[] = {
        // The first line of a headword, not its later senses; its other
        // alternatives and inflected forms mean the same.
        {"miete", {"rent", "rental"}},
        {"mietzins", {"rent", "rental"}},
        {"mieten", {"rents"}},
        // The persons of a verb's forms are no part of the form.
        {"zahlt", {"pays"}},
        // A verb and a noun spelled alike but for the capital: each spelling's
        // first sense.
        {"zahlen", {"pay", "numbers"}},
        // A form's own line comes before its use as another word's
        // alternative, however the lines are ordered.
        {"weggehen", {"away", "leave"}},
        {"kündigen", {"give", "notice", "quit"}},
        // Without abbreviations, remarks and the stand-ins for objects.
        {"sonntag", {"sunday"}},
        {"pflegen", {"care"}},
        // The first three alternatives only.
        {"nebenkosten", {"incidental", "costs", "charges", "expenses"}},
        {"ärztinnen", {"doctors"}},
        // Sides of different lengths: only their first sub-entries answer
        // each other.
        {"kurzzeitpflege", {"short", "term", "care"}},
        {"pflegeheim", {}},
        // Phrases and unknown words.
        {"die miete bezahlen", {}},
        {"line", {}},
        {"schimmel", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(dictionary.translations(QString::fromUtf8(c.word)), c.english);
    }

    const PlainTextDictionary missing(folder.filePath(QStringLiteral("none")));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.translations(QStringLiteral("miete")).isEmpty());
}

} // namespace
} // namespace velmora
