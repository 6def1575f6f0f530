#include "core/engines/labels.h"

#include "core/study/normalised.h"
#include "core/study/similarity.h"
#include "core/study/text_kit.h"

#include <algorithm>
#include <vector>

namespace velmora {

const QMap<QString, Labels::Language> &Labels::languages()
{
    static const QMap<QString, Language> table = [] {
        const auto entry = [](const char *name, const char *first, const char *second) {
            return Language{QString::fromUtf8(name), {QString::fromUtf8(first), QString::fromUtf8(second)}};
        };
        QMap<QString, Language> t;
        t.insert(QStringLiteral("en"), entry("English", "early mornings", "rainy weekends"));
        t.insert(QStringLiteral("it"), entry("italiano", "mattine presto", "weekend di pioggia"));
        t.insert(QStringLiteral("de"), entry("Deutsch", "frühe Morgen", "verregnete Wochenenden"));
        t.insert(QStringLiteral("fr"), entry("français", "matins tôt", "week-ends pluvieux"));
        t.insert(QStringLiteral("es"), entry("español", "mañanas tempranas", "fines de semana lluviosos"));
        t.insert(QStringLiteral("pt"), entry("português", "manhãs cedo", "fins de semana chuvosos"));
        t.insert(QStringLiteral("pt-BR"), entry("português do Brasil", "manhãs cedo", "fins de semana chuvosos"));
        t.insert(QStringLiteral("pt-PT"), entry("português europeu", "manhãs cedo", "fins de semana chuvosos"));
        t.insert(QStringLiteral("ja"), entry("日本語", "早朝の時間", "雨の週末"));
        t.insert(QStringLiteral("ko"), entry("한국어", "이른 아침", "비 오는 주말"));
        t.insert(QStringLiteral("zh"), entry("简体中文", "清晨时光", "下雨的周末"));
        t.insert(QStringLiteral("zh-CN"), entry("简体中文", "清晨时光", "下雨的周末"));
        t.insert(QStringLiteral("zh-TW"), entry("繁體中文", "清晨時光", "下雨的週末"));
        t.insert(QStringLiteral("zh-HK"), entry("繁體中文（廣東話）", "清晨時光", "落雨嘅週末"));
        t.insert(QStringLiteral("yue"), entry("繁體中文（廣東話）", "清晨時光", "落雨嘅週末"));
        return t;
    }();
    return table;
}

std::optional<QString> Labels::languageInstruction(const QString &language, const QString &question,
                                                   const std::optional<Codebook> &codebook)
{
    const QMap<QString, Language> &table = languages();
    auto found = table.constFind(language);
    if (found == table.cend())
        found = table.constFind(language.left(2));
    if (found == table.cend() || found.key() == u"en")
        return std::nullopt;

    QString example;
    if (codebook && !codebook->themes.isEmpty()) {
        example = codebook->themes.first().name;
    } else {
        // An example that shares a word with the question would steer the
        // model towards the question's own words.
        const QString folded = Normalised(question).text();
        const auto echoes = [&](const QString &candidate) {
            const QStringList units = Normalised(candidate).units();
            return std::any_of(units.begin(), units.end(), [&](const QString &unit) {
                return TextKit::characterCount(unit) > 1 && folded.contains(unit);
            });
        };
        const QStringList &examples = found->examples;
        const auto fresh = std::find_if_not(examples.begin(), examples.end(), echoes);
        example = fresh != examples.end() ? *fresh : examples.first();
    }
    return QStringLiteral("Write every code label in ") + found->name
        + QStringLiteral(", never in English, for example: ") + example + QLatin1Char('.');
}

static bool isTrimmedMark(QChar c)
{
    switch (c.unicode()) {
    case u'.': case u',': case u';': case u':': case u'-': case u'\u2013': case u'\u2014':
    case u'"': case u'\'': case u'\u201C': case u'\u201D':
        return true;
    default:
        return false;
    }
}

QString Labels::tidy(const QString &label)
{
    QString spaced = label;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    spaced.replace(QLatin1Char('|'), QLatin1Char(' '));
    const QString joined = TextKit::splitAtWhiteSpace(spaced).join(QLatin1Char(' '));
    qsizetype begin = 0;
    qsizetype end = joined.size();
    while (begin < end && isTrimmedMark(joined[begin]))
        ++begin;
    while (end > begin && isTrimmedMark(joined[end - 1]))
        --end;
    return joined.sliced(begin, end - begin);
}

bool Labels::isVague(const QString &label)
{
    const Normalised folded(label);
    if (folded.isCJK())
        return folded.characterCount() < 3;
    return folded.units().size() < 2;
}

bool Labels::isWrongScript(const QString &label, bool transcriptIsCJK)
{
    if (!transcriptIsCJK || Normalised(label).isCJK())
        return false;
    const QList<uint> scalars = label.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(), [](uint c) { return TextKit::isAlphabetic(char32_t(c)); });
}

// How alike two unit lists are, their units numbered in a vocabulary of
// their own: the representative's first, then the label's new ones.
static double unitSimilarity(const QStringList &representative, const QStringList &label)
{
    QHash<QString, int> vocabulary;
    const auto ids = [&](const QStringList &units) {
        std::vector<int> out;
        out.reserve(units.size());
        for (const QString &unit : units) {
            auto it = vocabulary.constFind(unit);
            if (it == vocabulary.cend())
                it = vocabulary.insert(unit, int(vocabulary.size()));
            out.push_back(*it);
        }
        return out;
    };
    const std::vector<int> a = ids(representative);
    const std::vector<int> b = ids(label);
    return similarity(a, b);
}

QHash<QString, QString> Labels::mergeNearDuplicates(const QStringList &labels)
{
    struct Distinct {
        QString label;
        int count = 0;
        // The NFC form's scalars, so that canonically equivalent labels
        // sort alike and the order is that of Unicode scalars.
        QList<uint> key;
    };
    QList<Distinct> distinct;
    QHash<QString, qsizetype> position;
    for (const QString &label : labels) {
        auto it = position.constFind(label);
        if (it == position.cend()) {
            it = position.insert(label, distinct.size());
            distinct.append({label, 0, TextKit::nfc(label).toUcs4()});
        }
        ++distinct[*it].count;
    }
    std::stable_sort(distinct.begin(), distinct.end(), [](const Distinct &a, const Distinct &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.key < b.key;
    });

    struct Representative {
        QString label;
        QStringList units;
    };
    QList<Representative> representatives;
    QHash<QString, QString> result;
    for (const Distinct &d : distinct) {
        const QStringList units = Normalised(d.label).units();
        const auto joined = std::find_if(representatives.cbegin(), representatives.cend(), [&](const Representative &r) {
            return r.units == units || unitSimilarity(r.units, units) >= nearDuplicate;
        });
        if (joined != representatives.cend()) {
            result.insert(d.label, joined->label);
        } else {
            representatives.append({d.label, units});
            result.insert(d.label, d.label);
        }
    }
    return result;
}

} // namespace velmora
