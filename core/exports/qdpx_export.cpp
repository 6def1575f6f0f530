/*
 * Turns one study into the entries of a project archive: an XML document, project.qde, and a
 * plain-text file per interview. A ProjectWriter first anonymises its copies of the interviews,
 * then gives each label of a counted excerpt an identifier in m_codes, then writes the codes and
 * sources that look those identifiers up. Memos met on the way go through note(), which adds to
 * m_notes and hands back the id to refer to, so the document is put together last. plainText()
 * records where each turn's words begin, and position() adds distances within a turn to those
 * starts.
 */
#include "core/exports/qdpx_export.h"

#include "core/exports/markup.h"
#include "core/exports/report_export.h"
#include "core/exports/study_tables.h"
#include "core/transcripts/transcript_layout.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

// Has the same form as idText(): no braces, upper case. References are matched to their targets as
// text, so both must write identifiers alike.
QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// For identifiers that already exist, such as an excerpt's, and so stay the same from one export
// to the next.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Unicode scalars in a stretch of UTF-16: every unit but the second half of
// a surrogate pair.
qsizetype scalarsIn(QStringView text)
{
    // Starts from the UTF-16 length and takes one off per complete pair: "a", an emoji and "b" are
    // 4 units, less 1, so 3 scalars. A surrogate without its partner still counts as one.
    qsizetype count = text.size();
    // Starts at 1 because a pair is recognised at its second half, by looking back one unit.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

// The bounds are UTF-16 indices into the text and the result is in scalars. A `to` before `from`
// gives an empty stretch, and bounds past the end are cut to the text's size, so the slice stays
// within the string.
qsizetype scalarsBetween(const QString &text, qsizetype from, qsizetype to)
{
    to = std::max(to, from);
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::min<qsizetype>(to, text.size());
    return scalarsIn(QStringView(text).sliced(from, to - from));
}

// The leading space lets calls be chained straight after an element's name. The value goes in as
// it is, so free text has to pass through Markup::xmlAttribute first; identifiers, numbers and
// fixed words need no escaping.
QString attribute(const char *name, const QString &value)
{
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}

// Converting to UTC first makes Qt end the text with "Z", as in 2026-03-11T12:00:00Z, so the time
// does not depend on the machine's zone.
QString isoTime(const Date &date)
{
    return date.toDateTime().toUTC().toString(Qt::ISODate);
}

// The space in the prefix matters: "Interviewer 2" is an interviewer, while a label such as
// "Interviewers" is not.
bool isInterviewerLabel(const QString &label)
{
    return label == QLatin1String("Interviewer") || label.startsWith(QLatin1String("Interviewer "));
}

// The anonymised copy of an interview: turn texts, quotes and the passages'
// labels, which coders and models write from what was said.
QDPXExport::Interview anonymised(QDPXExport::Interview interview, const QMap<QString, QString> &key)
{
    // Turns and quotes must change with the same key. If just one of them did, a quote holding a
    // replaced name would no longer be found in its turn and its selection would widen to the
    // whole turn.
    for (Turn &turn : interview.transcript.turns)
        turn.text = ReportExport::anonymise(turn.text, key);
    for (Excerpt &excerpt : interview.excerpts) {
        excerpt.quote = ReportExport::anonymise(excerpt.quote, key);
        excerpt.code = ReportExport::anonymise(excerpt.code, key);
    }
    // The memo is still in its original wording here; note() anonymises its text when it is
    // written.
    return interview;
}

// Holds the state of a single export. Notes and codes pile up in the members while files() runs,
// so a writer serves for one call; a second call would write the first call's notes again.
class ProjectWriter {
public:
    explicit ProjectWriter(const QDPXExport::Input &input) : m_input(input) {}

    QList<Zip::Entry> files();

private:
    QString note(const QString &name, const Memo &memo);
    QString childCodes(const QString &themeKey) const;

    // A reference, not a copy: the input must outlive the writer.
    const QDPXExport::Input &m_input;
    // The finished Note elements in the order note() was called: project notes, then theme memos,
    // then interview memos.
    QString m_notes;
    // Identifier of the one User element, repeated in each creatingUser attribute. It must be set
    // before the first call to note().
    QString m_user;
    QString m_time;
    // Theme key ("" for none) to label to the child code's identifier.
    QHash<QString, QMap<QString, QString>> m_codes;
};

// Appends a Note element to m_notes and returns its fresh identifier, which the caller puts in a
// NoteRef. The name is taken as plain text and escaped here.
QString ProjectWriter::note(const QString &name, const Memo &memo)
{
    const QString id = freshId();
    QStringList cites;
    for (const QUuid &cited : memo.citations.value_or(QList<QUuid>())) {
        // A cited passage without a label in the input is passed over, and if none has one the
        // "Cites:" line is left out altogether.
        const auto label = m_input.citations.constFind(cited);
        if (label != m_input.citations.cend())
            cites.append(ReportExport::anonymise(*label, m_input.anonymiseWith));
    }
    // Anonymising comes before escaping, so the key is matched against the words as written and
    // not against entities such as &amp;.
    QString body = ReportExport::anonymise(memo.text, m_input.anonymiseWith);
    if (!cites.isEmpty())
        body += QLatin1String("\n\nCites: ") + cites.join(QLatin1String("; "));
    m_notes += QLatin1String("\n<Note") + attribute("guid", id) + attribute("name", Markup::xmlAttribute(name))
               + attribute("creatingUser", m_user) + attribute("creationDateTime", isoTime(memo.created))
               + QLatin1String("><PlainTextContent>") + Markup::xml(body) + QLatin1String("</PlainTextContent></Note>");
    return id;
}

// Writes the codes gathered in m_codes under one theme, or under "" for the unfiled ones. A theme
// without counted excerpts gives an empty string, which the caller can append as it is.
QString ProjectWriter::childCodes(const QString &themeKey) const
{
    QString xml;
    const auto labels = m_codes.constFind(themeKey);
    if (labels == m_codes.cend())
        return xml;
    // QMap keeps the labels in ascending character order.
    for (auto it = labels->cbegin(); it != labels->cend(); ++it)
        xml += QLatin1String("<Code") + attribute("guid", it.value()) + attribute("name", Markup::xmlAttribute(it.key()))
               + attribute("isCodable", QStringLiteral("true")) + QLatin1String("/>");
    return xml;
}

QList<Zip::Entry> ProjectWriter::files()
{
    // From here on texts, labels and positions come from this list and not from m_input, because
    // offsets and code lookups have to agree with the anonymised wording.
    QList<QDPXExport::Interview> interviews = m_input.interviews;
    if (!m_input.anonymiseWith.isEmpty()) {
        for (QDPXExport::Interview &interview : interviews)
            interview = anonymised(std::move(interview), m_input.anonymiseWith);
    }

    // Both values are read by the steps below, and note() already needs m_user for the project
    // notes.
    m_user = freshId();
    m_time = isoTime(m_input.now);

    // Written first, so these notes lead the Notes element. Their ids are kept for the references
    // at the end of the project.
    QStringList projectNotes;
    for (const QDPXExport::ProjectNote &projectNote : m_input.notes) {
        Memo memo;
        memo.id = QUuid::createUuid();
        memo.created = projectNote.date;
        memo.text = projectNote.text;
        projectNotes.append(note(projectNote.name, memo));
    }

    // A counted excerpt filed under a theme the codebook lacks goes with the
    // unfiled ones, so that no coding points at a code that is not written.
    QSet<QString> themeIds;
    // Has to be complete before themeKey is called, since the lambda reads this set by reference.
    for (const Theme &theme : m_input.codebook.themes)
        themeIds.insert(theme.id);
    const auto themeKey = [&](const Excerpt &excerpt) {
        return excerpt.themeID && themeIds.contains(*excerpt.themeID) ? *excerpt.themeID : QString();
    };
    // Passages still waiting as suggestions get neither a code nor a selection. The same test
    // guards both loops over the excerpts, so each CodeRef finds its code.
    const auto counted = [](const Excerpt &excerpt) { return excerpt.state != ExcerptState::suggested; };
    for (const QDPXExport::Interview &interview : std::as_const(interviews)) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (!counted(excerpt))
                continue;
            // One identifier per theme and label: "rest" used five times under one theme is one
            // code, and "rest" under two themes is two. The lookup creates the map when it is
            // missing, so the "" entry exists just when some counted excerpt is unfiled.
            QMap<QString, QString> &labels = m_codes[themeKey(excerpt)];
            if (!labels.contains(excerpt.code))
                labels.insert(excerpt.code, freshId());
        }
    }

    QStringList codes;
    for (const Theme &theme : m_input.codebook.themes) {
        // Anonymised once and used for both the code's name and the title of its memo, so the two
        // agree.
        const QString name = ReportExport::anonymise(theme.name, m_input.anonymiseWith);
        QString code = QLatin1String("<Code") + attribute("guid", QDPXExport::themeGuid(theme.id))
                       + attribute("name", Markup::xmlAttribute(name)) + attribute("isCodable", QStringLiteral("true"))
                       + QLatin1String("><Description>")
                       + Markup::xml(ReportExport::anonymise(theme.definition, m_input.anonymiseWith))
                       + QLatin1String("</Description>");
        // The call to note() stores the memo in m_notes while the code element is being built;
        // here there is just the reference to it.
        if (theme.memo && !theme.memo->isEmpty())
            code += QLatin1String("<NoteRef") + attribute("targetGUID", note(QStringLiteral("Memo: ") + name, *theme.memo))
                    + QLatin1String("/>");
        code += childCodes(theme.id) + QLatin1String("</Code>");
        codes.append(code);
    }
    QString codesXml = codes.join(QLatin1Char('\n'));
    // A grouping code that cannot itself be applied: codings point at its children. It follows the
    // themes and appears only when there are unfiled passages.
    if (m_codes.contains(QString()))
        codesXml += QLatin1String("\n<Code") + attribute("guid", freshId()) + attribute("name", QStringLiteral("Not filed"))
                    + attribute("isCodable", QStringLiteral("false")) + QLatin1Char('>') + childCodes(QString())
                    + QLatin1String("</Code>");

    QList<Zip::Entry> sourceFiles;
    QString sources;
    QStringList cases;
    for (const QDPXExport::Interview &interview : std::as_const(interviews)) {
        // Made from the same anonymised interview as the layout below. The starts would not fit a
        // text with other wording.
        const QDPXExport::PlainText plain = QDPXExport::plainText(interview);
        const QString sourceId = freshId();
        // The identifier is at once the file's name, the end of plainTextPath and the target of a
        // case's SourceRef.
        sourceFiles.append({QStringLiteral("sources/") + sourceId + QLatin1String(".txt"), plain.text.toUtf8()});

        // Built once per interview and shared by its excerpts, which is why Internal::position
        // takes a layout.
        const TranscriptLayout layout(interview.transcript);
        QString selections;
        QHash<QString, QStringList> selectionsOf;
        for (const Excerpt &excerpt : interview.excerpts) {
            if (!counted(excerpt))
                continue;
            const auto position = QDPXExport::Internal::position(excerpt, interview.transcript, layout, plain.starts);
            // An excerpt that cannot be placed gets no selection, though its code is already in
            // the codebook.
            if (!position)
                continue;
            // The excerpt's own id, so a passage can be recognised across exports; the Coding
            // inside it gets a fresh one.
            const QString selectionId = idText(excerpt.id);
            selections += QLatin1String("\n<PlainTextSelection") + attribute("guid", selectionId)
                          + attribute("name", Markup::xmlAttribute(excerpt.code)) + attribute("startPosition", QString::number(position->start))
                          + attribute("endPosition", QString::number(position->end)) + attribute("creatingUser", m_user)
                          + attribute("creationDateTime", m_time) + QLatin1String("><Coding") + attribute("guid", freshId())
                          + attribute("creatingUser", m_user) + QLatin1String("><CodeRef")
                          + attribute("targetGUID", m_codes.value(themeKey(excerpt)).value(excerpt.code))
                          + QLatin1String("/></Coding></PlainTextSelection>");
            // Filed under the speaker of the turn where the passage begins, or under the
            // interview's code when that turn has no person. These lists are read only when the
            // interview has several participants.
            selectionsOf[interview.persons.value(excerpt.turn, interview.participant)].append(selectionId);
        }
        QString memoRef;
        if (interview.memo && !interview.memo->isEmpty())
            memoRef = QLatin1String("\n<NoteRef")
                      + attribute("targetGUID", note(QStringLiteral("Memo: ") + interview.participant, *interview.memo))
                      + QLatin1String("/>");
        sources += QLatin1String("\n<TextSource") + attribute("guid", sourceId) + attribute("name", Markup::xmlAttribute(interview.participant))
                   + attribute("plainTextPath", QLatin1String("internal://") + sourceId + QLatin1String(".txt"))
                   + attribute("creatingUser", m_user) + attribute("creationDateTime", m_time) + QLatin1Char('>') + selections
                   + memoRef + QLatin1String("\n</TextSource>");

        // Distinct participants in turn order. Interviewers are left out, so they get no case.
        QStringList labels;
        for (const QString &label : interview.persons) {
            if (!isInterviewerLabel(label) && !labels.contains(label))
                labels.append(label);
        }
        const auto caseXml = [](const QString &name, const QString &references) {
            return QLatin1String("<Case") + attribute("guid", freshId()) + attribute("name", Markup::xmlAttribute(name)) + QLatin1Char('>')
                   + references + QLatin1String("</Case>");
        };
        // With one participant, or none named, the case covers the whole source and takes the
        // interview's code as its name. With several, a source reference could not tell them
        // apart, so each case lists its own selections.
        if (labels.size() < 2) {
            cases.append(caseXml(interview.participant,
                                 QLatin1String("<SourceRef") + attribute("targetGUID", sourceId) + QLatin1String("/>")));
        } else {
            // Persons come in turn order, so without sorting the order of the cases would depend
            // on who spoke first.
            std::sort(labels.begin(), labels.end());
            for (const QString &label : std::as_const(labels)) {
                QString references;
                for (const QString &selection : selectionsOf.value(label))
                    references += QLatin1String("<SelectionRef") + attribute("targetGUID", selection) + QLatin1String("/>");
                cases.append(caseXml(label, references));
            }
        }
    }

    // The schema fixes the order of the children: users, codebook, cases, sources, notes,
    // description, note references. Assembly waits until here because the loops above were still
    // adding notes.
    QString project = QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    project += QLatin1String("<Project") + attribute("xmlns", QStringLiteral("urn:QDA-XML:project:1.0"))
               + attribute("name", Markup::xmlAttribute(m_input.name)) + attribute("origin", QStringLiteral("Velmora"))
               + attribute("creationDateTime", m_time) + QLatin1String(">\n");
    project += QLatin1String("<Users><User") + attribute("guid", m_user) + attribute("name", QStringLiteral("Researcher"))
               + QLatin1String("/></Users>\n");
    // The schema wants at least one child in each of these; a study without
    // themes or transcripts leaves the element out rather than write it empty.
    if (!codesXml.isEmpty())
        project += QLatin1String("<CodeBook><Codes>\n") + codesXml + QLatin1String("\n</Codes></CodeBook>\n");
    if (!cases.isEmpty())
        project += QLatin1String("<Cases>\n") + cases.join(QLatin1Char('\n')) + QLatin1String("\n</Cases>\n");
    if (!sources.isEmpty())
        project += QLatin1String("<Sources>") + sources + QLatin1String("\n</Sources>");
    if (!m_notes.isEmpty())
        project += QLatin1String("\n<Notes>") + m_notes + QLatin1String("\n</Notes>");
    // Counts what the export passes over, so the reader of the project is told. With nothing
    // waiting the text is empty and the Description is left out.
    qint64 waiting = 0;
    for (const QDPXExport::Interview &interview : m_input.interviews)
        waiting += std::count_if(interview.excerpts.cbegin(), interview.excerpts.cend(),
                                 [](const Excerpt &excerpt) { return excerpt.state == ExcerptState::suggested; });
    if (const QString note = StudyTables::leftOut(waiting); !note.isEmpty())
        project += QLatin1String("\n<Description>") + Markup::xml(note) + QLatin1String("</Description>");
    for (const QString &id : std::as_const(projectNotes))
        project += QLatin1String("\n<NoteRef") + attribute("targetGUID", id) + QLatin1String("/>");
    project += QLatin1String("\n</Project>");

    // The project comes first and the sources follow in interview order; callers may rely on that.
    QList<Zip::Entry> out{{QStringLiteral("project.qde"), project.toUtf8()}};
    out.append(sourceFiles);
    return out;
}

} // namespace

QString QDPXExport::themeGuid(const QString &themeID)
{
    // A name-based identifier, so the project and the codebook file written
    // from one study give each theme the same code and another tool can
    // match the two.
    static const QUuid themes = QUuid::fromString(QLatin1String("6b3c2f0e-8d1a-4e57-9a0c-5f7e21b4d903"));
    return idText(QUuid::createUuidV5(themes, themeID));
}

QList<Zip::Entry> QDPXExport::files(const Input &input)
{
    // A new writer for each call, so no notes or codes carry over between exports.
    return ProjectWriter(input).files();
}

QByteArray QDPXExport::archive(const Input &input)
{
    return Zip::stored(files(input));
}

// Builds the text and the starts in one pass, keeping a running count of scalars so that earlier
// turns are not counted again. The start is stored after the label has been added and before the
// words, so it points at the words themselves.
QDPXExport::PlainText QDPXExport::plainText(const Interview &interview)
{
    PlainText plain;
    qsizetype scalars = 0;
    for (const Turn &turn : interview.transcript.turns) {
        // Blank lines go before a turn, not after it, so the text does not end in them. Once a
        // turn is written the text is never empty, even if its words are, because the label's
        // colon is there.
        QString prefix = plain.text.isEmpty() ? QString() : QStringLiteral("\n\n");
        const auto person = interview.persons.constFind(turn.id);
        // A person's label wins over the role. Without one, a participant's turn gets the
        // interview's code and other turns get "Interviewer".
        if (person != interview.persons.cend())
            prefix += *person;
        else
            prefix += turn.speaker == SpeakerRole::participant ? interview.participant : QStringLiteral("Interviewer");
        prefix += QLatin1String(": ");
        plain.text += prefix;
        scalars += scalarsIn(prefix);
        plain.starts.insert(turn.id, scalars);
        plain.text += turn.text;
        scalars += scalarsIn(turn.text);
    }
    return plain;
}

std::optional<QDPXExport::Position> QDPXExport::position(const Excerpt &excerpt, const Transcript &transcript,
                                                         const QHash<qint64, qsizetype> &starts)
{
    // Builds a layout for this one excerpt. When placing many excerpts of a transcript, build it
    // once and use Internal::position.
    return Internal::position(excerpt, transcript, TranscriptLayout(transcript), starts);
}

std::optional<QDPXExport::Position> QDPXExport::Internal::position(const Excerpt &excerpt, const Transcript &transcript,
                                                                   const TranscriptLayout &layout,
                                                                   const QHash<qint64, qsizetype> &starts)
{
    const std::optional<Turn> turn = transcript.turn(excerpt.turn);
    const auto start = starts.constFind(excerpt.turn);
    const std::optional<TranscriptLayout::Place> span = layout.span(excerpt);
    const std::optional<TextRange> range = layout.range(excerpt.turn);
    if (!turn || start == starts.cend() || !span || !range)
        return std::nullopt;

    // The quote was not found as it stands, so the selection covers the turn's words, without the
    // label.
    if (!span->exact)
        return Position{*start, *start + scalarsIn(turn->text)};

    const QString &flat = layout.text();
    // The layout counts in UTF-16 units of its own text, the source in scalars with labels between
    // turns. The distance from the turn's start carries over: with words starting at 13 and a
    // quote 8 units in, after two emoji, the distance is 6 scalars and the result is 19.
    const qsizetype first = *start + scalarsBetween(flat, range->start, span->range.start);
    // The end is exclusive, so the last unit inside the span decides which turn it ends in; the
    // end itself may already lie beyond that turn. An empty span uses its start.
    const qsizetype last = std::max(span->range.start, span->range.end - 1);
    const qint64 endTurn = layout.turn(last).value_or(excerpt.turn);
    const auto endStart = starts.constFind(endTurn);
    const std::optional<TextRange> endRange = layout.range(endTurn);
    if (endStart == starts.cend() || !endRange)
        return std::nullopt;
    // Measured from the end turn's own start, because labels and blank lines between turns make
    // the source longer than the layout's text. A quote ending 4 scalars into a turn that starts
    // at 47 ends at 51.
    return Position{first, *endStart + scalarsBetween(flat, endRange->start, std::max(span->range.end, endRange->start))};
}

} // namespace velmora
