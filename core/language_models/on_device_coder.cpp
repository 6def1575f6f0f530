#include "core/language_models/on_device_coder.h"

#include "core/language_models/coding_error.h"
#include "core/language_models/generated_chunk.h"
#include "core/study/text_kit.h"
#include "core/language_models/language_model_error.h"


#include <algorithm>
#include <limits>

namespace velmora {

OnDeviceCoder::OnDeviceCoder(std::shared_ptr<const LanguageModelRuntime> runtime) : m_runtime(std::move(runtime)) {}

int OnDeviceCoder::tokenCount(const QString &text) const
{
    try {
        if (m_runtime)
            return m_runtime->tokenCount(text);
    } catch (const std::exception &) {
        // The estimate below stands in; why the model could not count does
        // not matter to the caller.
    }
    const qsizetype estimate = TextKit::characterCount(text) / 3;
    return int(std::clamp<qsizetype>(estimate, 1, std::numeric_limits<int>::max()));
}

ChunkReply OnDeviceCoder::code(const QString &chunk, const QString &instructions) const
{
    const QString prompt = QStringLiteral("Code this part of the interview:\n\n") + chunk;
    // The coder leaves sampling and the answer's length to the model.
    const GenerationOptions options;
    std::optional<QString> firstFailure;
    const auto remember = [&](const QString &description) {
        if (!firstFailure)
            firstFailure = description;
    };

    struct Rung {
        Guardrails guardrails;
        LadderStep step;
    };
    for (const Rung rung : {Rung{Guardrails::standard, LadderStep::structured},
                            Rung{Guardrails::permissiveContentTransformations, LadderStep::permissiveStructured}}) {
        try {
            if (!m_runtime)
                throw LanguageModelError::failed(QStringLiteral("no on-device model"));
            const QString json = m_runtime->openSession(rung.guardrails, instructions)
                                     ->respond(prompt, GeneratedChunk::schema(), options);
            const std::optional<GeneratedChunk> generated = GeneratedChunk::fromJSON(json);
            if (!generated)
                throw LanguageModelError::decodingFailure(QStringLiteral("the answer is not a GeneratedChunk"));
            QList<ProposedCode> codes;
            for (const GeneratedExcerpt &excerpt : generated->excerpts)
                codes.append(ProposedCode{excerpt.code, excerpt.quote, excerpt.turn});
            return ChunkReply{codes, rung.step, firstFailure};
        } catch (const LanguageModelError &error) {
            if (error.kind() == LanguageModelError::Kind::contextSizeExceeded)
                throw CodingError(CodingError::Kind::tooLong);
            remember(error.description());
        }
    }

    try {
        if (!m_runtime)
            throw LanguageModelError::failed(QStringLiteral("no on-device model"));
        const QString text =
            m_runtime->openSession(Guardrails::permissiveContentTransformations, instructions)
                ->respond(prompt + QStringLiteral("\n\nAnswer with up to 8 lines, each: short code label | the "
                                                  "participant's exact words | turn number"),
                          options);
        return ChunkReply{parsePlainText(text), LadderStep::permissivePlainText, firstFailure};
    } catch (const LanguageModelError &error) {
        if (error.kind() == LanguageModelError::Kind::contextSizeExceeded)
            throw CodingError(CodingError::Kind::tooLong);
        return ChunkReply{{}, LadderStep::declined, firstFailure};
    }
}

// Each end of `text` stripped of the scalars for which `strips` holds.
template <typename Predicate> static QString stripped(const QString &text, Predicate strips)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && strips(char32_t(scalars[begin])))
        ++begin;
    while (end > begin && strips(char32_t(scalars[end - 1])))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()) + begin, end - begin);
}

static bool isQuotationMark(char32_t c)
{
    return c == U'"' || c == U'\u201C' || c == U'\u201D';
}

static bool isListMark(char32_t c)
{
    return c == U'-' || c == U'\u2022' || c == U'*' || c == U' ' || isQuotationMark(c);
}

// A character is a number when its first scalar has a Unicode numeric value.
static bool isNumber(const QString &character)
{
    return !character.isEmpty() && TextKit::hasNumericType(TextKit::firstScalar(character));
}

// The number characters of `piece` joined, read as a decimal integer of
// ASCII digits that fits a 64-bit integer, as turn numbers do.
static std::optional<qint64> turnNumber(const QString &piece)
{
    QString digits;
    for (const QString &character : TextKit::characters(piece)) {
        if (isNumber(character))
            digits += character;
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

QList<ProposedCode> OnDeviceCoder::parsePlainText(const QString &text)
{
    QList<ProposedCode> codes;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList pieces;
        for (const QString &piece : line.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            pieces.append(TextKit::trimmed(piece, TextKit::Spaces::spaces));
        if (pieces.size() < 3)
            continue;
        const std::optional<qint64> turn = turnNumber(pieces[2]);
        if (!turn)
            continue;
        codes.append(ProposedCode{stripped(pieces[0], isListMark), stripped(pieces[1], isQuotationMark), *turn});
    }
    return codes;
}

} // namespace velmora
