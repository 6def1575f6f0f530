/*
 * Answers three questions about a lower-case word in a given language: whether it is a function
 * word or filler, whether it spells a number, and whether it is an elided prefix. The words are
 * written as space-separated UTF-8 literals, which wordSet() cuts into sets; lists(), numbers()
 * and elisions() each build one table of such sets on first use, keyed by language code, and only
 * read it afterwards. The three tables do not consult each other: "forty" is a number but not in
 * the English word list, so a caller who wants both has to ask both. A language missing from a
 * table gets false or null, never an error.
 */
#include "platform/embedding/function_words.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace velmora {

// Written in the languages' usual spellings; the lookups compare lower-case
// words, with the straight apostrophe.
static const char *const english =
    "a an the this that these those there here "
    "i me my mine myself we us our ours ourselves you your yours yourself yourselves "
    "he him his himself she her hers herself it its itself they them their theirs themselves "
    "who whom whose which what whatever whoever when where why how whether "
    "am is are was were be been being have has had having do does did doing done "
    "will would shall should can could may might must ought "
    "i'm i've i'd i'll you're you've you'd you'll he's she's it's we're we've we'd we'll "
    "they're they've they'd they'll that's there's here's what's who's let's "
    "isn't aren't wasn't weren't haven't hasn't hadn't don't doesn't didn't won't wouldn't "
    "shan't shouldn't can't cannot couldn't mustn't mightn't needn't "
    "and or but nor so yet if then else than because as since unless until while although though "
    "of at by for with about against between into through during before after above below "
    "to from up down in out on off over under again further once onto upon within without "
    "toward towards across along among around behind beside besides beyond near per via "
    "all any both each every few more most other some such no not only own same too very "
    "just also even still quite rather really pretty somewhat maybe perhaps "
    "yes yeah nope okay ok oh um uh er erm anyway "
    "one ones something anything nothing everything someone anyone everyone nobody somebody "
    "anybody everybody lot lots bit kind sort thing things stuff way ";

// Lookups match whole words exactly and nothing here strips endings, so each inflected form needs
// its own entry. In all these lists the pieces of the literal are joined with nothing between
// them: a line must end with a space, or its last word fuses with the first of the next and
// neither is found.
static const char *const german =
    "der die das den dem des ein eine einer eines einem einen kein keine keiner keines keinem keinen "
    "ich mich mir mein meine meiner meines meinem meinen du dich dir dein deine deiner deinem deinen "
    "er ihn ihm sein seine seiner seines seinem seinen sie ihr ihre ihrer ihres ihrem ihren es "
    "wir uns unser unsere unserer unseres unserem unseren euch euer eure eurer eures eurem euren "
    "sich man dieser diese dieses diesem diesen jener jene jenes jenem jenen welcher welche welches "
    "wer wen wem wessen was wann wo warum wie ob "
    "bin bist ist sind seid war warst waren wart sein gewesen habe hast hat haben habt hatte hatten "
    "gehabt werde wirst wird werden werdet wurde wurden geworden "
    "kann kannst können könnt konnte konnten muss musst müssen müsst musste mussten "
    "will willst wollen wollt wollte wollten soll sollst sollen sollt sollte sollten "
    "darf darfst dürfen durfte mag mögen möchte möchten "
    "und oder aber sondern denn doch wenn als weil dass damit obwohl während bevor nachdem "
    "in im ins an am ans auf aus bei beim mit nach seit von vom vor zu zum zur über unter "
    "um durch für gegen ohne bis zwischen hinter neben "
    "nicht nur auch noch schon sehr so ja nein ganz eben halt mal also dann da hier dort "
    "etwas nichts alles alle jeder jede jedes viel viele mehr wenig einfach eigentlich immer wieder ";

// "l", "d", "j" or "qu" are what is left of an elided word once its apostrophe is cut off. This
// list and the elisions further down are kept separately: "c" and "jusqu" stand only there, so
// contains() does not know them.
static const char *const french =
    "le la les l un une des du de d au aux ce cet cette ces ça cela ceci "
    "je j me m moi mon ma mes tu te t toi ton ta tes il elle lui son sa ses on "
    "nous notre nos vous votre vos ils elles leur leurs eux se s soi "
    "qui que qu quoi dont où quand comment pourquoi lequel laquelle lesquels "
    "suis es est sommes êtes sont étais était étions étiez étaient été être "
    "ai as a avons avez ont avais avait avions aviez avaient eu avoir "
    "fais fait faisons faites font faire vais va allons allez vont "
    "peux peut pouvons pouvez peuvent pu pouvoir dois doit devons devez doivent "
    "veux veut voulons voulez veulent "
    "et ou mais donc or ni car si comme parce puisque lorsque quoique "
    "à en dans par pour sur sous avec sans chez vers entre pendant depuis avant après contre "
    "ne n pas plus jamais rien personne non oui très trop bien aussi encore déjà alors "
    "puis ici là y tout tous toute toutes autre autres même chaque quelque quelques beaucoup peu ";

// Accents count in the comparison, so "que" and "qué", "tu" and "tú", "si" and "sí" are separate
// entries, and listing one does not cover the other.
static const char *const spanish =
    "el la los las lo un una unos unas al del de "
    "yo me mí mi mis conmigo tú te ti tu tus contigo él ella ello le les se sí su sus "
    "nosotros nosotras nos nuestro nuestra nuestros nuestras vosotros vosotras os vuestro vuestra "
    "ellos ellas usted ustedes este esta esto estos estas ese esa eso esos esas aquel aquella "
    "que qué quien quién quienes cual cuál cuales cuando cuándo donde dónde como cómo cuanto "
    "soy eres es somos sois son era eras éramos eran fui fue fueron sido ser "
    "estoy estás está estamos estáis están estaba estaban estado estar "
    "he has ha hemos habéis han había habían habido haber hay "
    "hago hace hacemos hacen hecho hacer voy vas va vamos van "
    "puedo puede podemos pueden poder debo debe deben quiero quiere queremos quieren "
    "y e o u pero sino ni si porque pues aunque mientras "
    "a ante bajo con contra desde en entre hacia hasta para por según sin sobre tras durante "
    "no sí muy más menos ya también tampoco aquí allí así bien todo toda todos todas "
    "otro otra otros otras mismo misma cada algo nada alguien nadie mucho mucha muchos poco ";

// "le" stands here twice, as article and as pronoun; that does no harm, since the words end up in
// a set. Forms such as "dell", "nell" and "quest" are there for words cut at the apostrophe.
static const char *const italian =
    "il lo la i gli le l un uno una del dello della dei degli delle dell "
    "al allo alla ai agli alle all dal dallo dalla dai dagli dalle dall "
    "nel nello nella nei negli nelle nell sul sullo sulla sui sugli sulle sull "
    "di a da in con su per tra fra "
    "io me mi mio mia miei mie tu te ti tuo tua tuoi tue lui lei gli le lo ne si sé suo sua suoi sue "
    "noi ci nostro nostra nostri nostre voi vi vostro vostra vostri vostre loro "
    "questo questa questi queste quello quella quelli quelle quest quell "
    "che chi cui quale quali quando dove come perché quanto "
    "sono sei è siamo siete ero era eravamo erano stato stata essere "
    "ho hai ha abbiamo avete hanno avevo aveva avevano avuto avere "
    "faccio fa facciamo fanno fatto fare vado va andiamo vanno "
    "posso può possiamo possono devo deve dobbiamo devono voglio vuole vogliamo vogliono "
    "e ed o oppure ma però se anche perché quindi mentre sebbene "
    "non sì no molto più meno già ancora poi qui lì così bene tutto tutta tutti tutte "
    "altro altra altri altre stesso ogni qualche qualcosa niente nessuno poco troppo ";

static const char *const portuguese =
    "o a os as um uma uns umas ao aos à às do da dos das de "
    "no na nos nas num numa pelo pela pelos pelas "
    "eu me mim meu minha meus minhas tu te ti teu tua você vocês ele ela eles elas "
    "lhe lhes se si seu sua seus suas nós nosso nossa nossos nossas vós "
    "este esta isto estes estas esse essa isso esses essas aquele aquela aquilo "
    "que quem qual quais quando onde como quanto porquê "
    "sou és é somos são era eram fui foi foram sido ser "
    "estou está estamos estão estava estavam estado estar "
    "tenho tem temos têm tinha tinham tido ter hei há havia haver "
    "faço faz fazemos fazem feito fazer vou vai vamos vão "
    "posso pode podemos podem poder devo deve devem quero quer queremos querem "
    "e ou mas nem se porque pois embora enquanto "
    "em com sem sob sobre entre para por até desde contra durante após perante "
    "não sim muito mais menos já também aqui ali lá assim bem todo toda todos todas "
    "outro outra outros outras mesmo cada algo nada alguém ninguém pouco ";

// Fillers, hedges, discourse words and the light verbs of talk: they run
// through every interview whatever it is about.
static const char *const englishTalk =
    "like um umm uh uhm er erm hmm mm ah eh honestly basically literally actually obviously apparently "
    "definitely probably seriously totally absolutely generally personally mean means meant guess suppose "
    "reckon well right alright sure cos 'cause gonna wanna gotta kinda sorta dunno innit mate god "
    "say says said saying tell told think thought thinking know knew knowing feel felt "
    "get gets got getting gotten go goes going went gone come comes came coming "
    "make makes made making take takes took taken put puts keep keeps kept "
    "see sees saw seen look looks looked want wants wanted "
    "whole bloody sometimes always never often usually especially exactly "
    "back now then ever already much many else instead anyway anyways "
    // and the words researchers ask with
    "talk talks talked talking participant participants interviewee interviewees respondent respondents ";

// Entries are single words, as the literal is split at spaces; a filler of several words can be
// covered only by listing each of its words. A lookup sees no context either, so "genre" or "bon"
// matches in whatever sense it is used.
static const char *const frenchTalk =
    "euh bah ben bon genre voilà enfin quoi truc bref franchement vraiment juste ";
// "o sea" is caught word by word, "o" by the main Spanish list and "sea" by this one, while "osea"
// covers the spelling in one word.
static const char *const spanishTalk =
    "eh em este pues bueno vale tipo digamos sea osea verdad claro hombre ";
static const char *const italianTalk =
    "ehm eh cioè insomma allora tipo boh dunque praticamente diciamo magari ecco ";
// "pois" and "assim" are in the main Portuguese list too; withTalk() merges the two, so the
// overlap makes no difference.
static const char *const portugueseTalk =
    "tipo né então pois hum bom enfim sabe assim olha ";
// Nouns such as "leute" and "erfahrung" are in lower case although German writes them with a
// capital, because the lookup word comes in lower case and an entry with a capital would never
// match.
static const char *const germanTalk =
    "äh ähm ähh öhm öh hm hmm mhm naja na ne nee genau irgendwie sozusagen quasi echt total wirklich "
    "bisschen ziemlich vielleicht wohl ok okay gut klar jetzt gerade dann denn doch gar eh sowieso "
    "irgendwas irgendwann irgendwo halt eben mal so hab hatt gibt gab geht ging gehen gegangen "
    "kommt kam kommen gekommen macht machen gemacht mache sag sage sagt sagen gesagt sagte meinte meint "
    "weiß wissen glaub glaube glaubt finde findet kriegen krieg krieg kriegt gekriegt tun tut "
    "bekommen bekomme bekommt bekam bekamen "
    "nen nem 'ne 'nen nix "
    "erzählen erzählt erzählte reden redet sprechen spricht befragte befragten teilnehmende teilnehmenden "
    "interviewte interviewten leute menschen person personen erleben erlebt erlebe erlebte erlebten "
    "erfahrung erfahrungen berichten berichtet schildern schildert beschreiben beschreibt ";

// Particles and auxiliary endings that the word breaker gives as words of
// their own.
static const char *const japanese =
    "が は を に の で と も へ や か から まで より ね よ な て って た だ です ます まし ました した "
    "し ない なく なり ある いる いた あり する され れ こと もの それ これ あれ その この あの 私 "
    "僕 彼 彼女 ";

// A word is matched whole, not character by character, so "我" does not cover "我们" and both are
// listed. The same set serves "zh" and "yue".
static const char *const chinese =
    "的 了 在 是 我 我们 你 你们 他 她 它 他们 她们 这 那 这个 那个 都 也 和 与 就 不 很 还 又 "
    "吗 呢 吧 啊 着 过 被 把 给 对 从 到 为 所以 因为 但是 可是 而且 如果 一个 有 没有 ";

// The pieces that numbers are spelled with, which run together in some
// languages ("dreiundvierzig", "veintidós").
static const char *const englishNumbers =
    "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
    "seventeen eighteen nineteen twenty thirty forty fifty sixty seventy eighty ninety hundred hundreds "
    "thousand thousands million millions billion billions half quarter dozen and -";
// Some entries are not words but stems and endings that appear only inside compounds: "zwanzig" is
// "zwan" + "zig", "dreißig" is "drei" + "ßig", "sechzehn" is "sech" + "zehn" and "siebzig" is
// "sieb" + "zig". Removing one loses every number built on it.
static const char *const germanNumbers =
    "null ein eins eine zwei drei vier fünf sechs sech sieben sieb acht neun zehn elf zwölf zwan zig ßig "
    "hundert hunderte tausend tausende million millionen milliarde milliarden halb halbe viertel dutzend und -";
// The hyphen is a piece of its own, so "quatre-vingt-dix" is read as "quatre", "-", "vingt", "-",
// "dix" and the joined forms need no entries.
static const char *const frenchNumbers =
    "zéro un une deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze quinze seize "
    "vingt vingts trente quarante cinquante soixante cent cents mille million millions milliard demi demie et -";
// "dieci" and "veinti" combine with the units, as in "dieci" + "siete". "dieciséis", "veintidós",
// "veintitrés" and "veintiséis" are listed whole because the accent they gain makes their last
// part differ from "seis", "dos" and "tres".
static const char *const spanishNumbers =
    "cero uno una dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince dieci "
    "dieciséis veinte veinti veintidós veintitrés veintiséis treinta cuarenta cincuenta sesenta setenta "
    "ochenta noventa cien ciento cientos doscientos trescientos quinientos mil millón millones medio y -";
// The tens come with and without their last vowel, which drops before "uno" and "otto": "ventuno"
// is "vent" + "uno", but "ventitré" is "venti" + "tré".
static const char *const italianNumbers =
    "zero uno una due tre tré quattro cinque sei sette otto nove dieci undici dodici tredici quattordici "
    "quindici sedici diciassette diciotto diciannove venti vent trenta trent quaranta quarant cinquanta "
    "cinquant sessanta sessant settanta settant ottanta ottant novanta novant cento mille mila milione "
    "milioni mezzo -";
// Brazilian and European spellings stand side by side, such as "dezesseis" and "dezasseis".
static const char *const portugueseNumbers =
    "zero um uma dois duas três quatro cinco seis sete oito nove dez onze doze treze catorze quatorze "
    "quinze dezesseis dezasseis dezessete dezassete dezoito dezenove dezanove vinte trinta quarenta "
    "cinquenta sessenta setenta oitenta noventa cem cento duzentos trezentos quinhentos mil milhão "
    "milhões meio e -";

// The prefixes are stored without their apostrophe, so "l" matches and "l'" does not.
static const char *const frenchElisions = "l d j m n s t c qu jusqu lorsqu puisqu quoiqu";
static const char *const italianElisions = "l un dell all dall nell sull quest quell c d s m t v";

static QSet<QString> wordSet(const char *words)
{
    // The literals are UTF-8, so they must be decoded as such for the accented and CJK words to
    // match. Many lists end with a space; without SkipEmptyParts that would put an empty string in
    // the set, and an empty word would count as listed.
    const QStringList list = QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

static QSet<QString> withTalk(const char *words, const char *talk)
{
    // The sum of two sets is their union, so a word in both is kept once and a lookup cannot tell
    // which of the two it came from.
    return wordSet(words) + wordSet(talk);
}

static const QHash<QString, QSet<QString>> &lists()
{
    // Built on the first call, for all languages at once whichever is asked for; C++ runs this
    // initialiser once even when several threads arrive together. As the table is const and never
    // changes afterwards, pointers to its sets stay valid. The keys are bare codes compared
    // exactly: "en" is found, "en-GB" is not.
    static const QHash<QString, QSet<QString>> table = {
        {QStringLiteral("en"), withTalk(english, englishTalk)},
        {QStringLiteral("de"), withTalk(german, germanTalk)},
        {QStringLiteral("fr"), withTalk(french, frenchTalk)},
        {QStringLiteral("es"), withTalk(spanish, spanishTalk)},
        {QStringLiteral("it"), withTalk(italian, italianTalk)},
        {QStringLiteral("pt"), withTalk(portuguese, portugueseTalk)},
        {QStringLiteral("ja"), wordSet(japanese)},  {QStringLiteral("zh"), wordSet(chinese)},
        {QStringLiteral("yue"), wordSet(chinese)},
    };
    return table;
}

static const QHash<QString, QSet<QString>> &numbers()
{
    // Japanese, Chinese and Cantonese have word lists but no number pieces, so isNumber() is false
    // for any word of theirs.
    static const QHash<QString, QSet<QString>> table = {
        {QStringLiteral("en"), wordSet(englishNumbers)},    {QStringLiteral("de"), wordSet(germanNumbers)},
        {QStringLiteral("fr"), wordSet(frenchNumbers)},     {QStringLiteral("es"), wordSet(spanishNumbers)},
        {QStringLiteral("it"), wordSet(italianNumbers)},    {QStringLiteral("pt"), wordSet(portugueseNumbers)},
    };
    return table;
}

static const QHash<QString, QSet<QString>> &elisions()
{
    static const QHash<QString, QSet<QString>> table = {
        {QStringLiteral("fr"), wordSet(frenchElisions)},
        {QStringLiteral("it"), wordSet(italianElisions)},
    };
    return table;
}

bool FunctionWords::hasList(const QString &language)
{
    return lists().contains(language);
}

const QSet<QString> *FunctionWords::list(const QString &language)
{
    const auto it = lists().constFind(language);
    // Points into the static table: the caller does not own the set and must not delete it.
    return it != lists().cend() ? &*it : nullptr;
}

bool FunctionWords::contains(const QString &language, const QString &lowerCaseWord)
{
    const QSet<QString> *words = list(language);
    // A language without a list gives the same false as a word that is not listed; hasList() or
    // list() tells the two apart. The word is compared as it comes, so "The" is not found.
    return words && words->contains(lowerCaseWord);
}

// Whether the word is made of number pieces only, found by trying every
// split; words are short, so the quadratic walk costs nothing.
static bool spelledWith(const QSet<QString> &pieces, QStringView word, qsizetype from, int found)
{
    // The whole word is used up. The count matters only for an empty word, which arrives here at
    // once with nothing found and is no number. One piece is enough, so a connective such as "und"
    // also passes alone.
    if (from == word.size())
        return found > 0;
    // Tries the longest piece first and falls back to shorter ones when the rest cannot be
    // spelled. French "centsept" first takes "cents", finds no piece at the start of "ept", then
    // takes "cent" and "sept" and succeeds. Stopping at the first match would miss such words.
    // Each piece has at least one character, so the recursion always moves forward.
    for (qsizetype end = word.size(); end > from; --end)
        if (pieces.contains(word.sliced(from, end - from).toString()) && spelledWith(pieces, word, end, found + 1))
            return true;
    // Sends the caller one level up on to its next shorter piece; at the top level it means that
    // no split works.
    return false;
}

bool FunctionWords::isNumber(const QString &language, const QString &lowerCaseWord)
{
    const auto it = numbers().constFind(language);
    // The check against cend() has to come first, as the iterator may not be dereferenced without
    // an entry. The pieces hold no digits, so "42" gives false here.
    return it != numbers().cend() && spelledWith(*it, lowerCaseWord, 0, 0);
}

bool FunctionWords::isElision(const QString &language, const QString &lowerCasePrefix)
{
    const auto it = elisions().constFind(language);
    // True says only that the form can be elided, not that it was: Italian "un" is also an article
    // in its own right, so the caller has to know that an apostrophe followed.
    return it != elisions().cend() && it->contains(lowerCasePrefix);
}

} // namespace velmora
