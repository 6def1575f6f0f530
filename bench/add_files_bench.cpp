// Adding a two-hour transcript (about 20,000 words) to a study of 40
// one-hour interviews, as text, as a Word document and as RTF: one addFiles
// call on the main thread, reading, parsing, the name's change and the
// interview's change with their undo steps included. Target: under 20 ms.
#include "app/import/imported_files.h"
#include "app/study/study_model.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "core/exports/zip.h"
#include "core/transcripts/transcript_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <zlib.h>

using namespace velmora;

namespace {

// 500 turns of 40 words over two hours, the interviewer and one participant
// taking turns.
QStringList turns()
{
    static const QStringList words = {"the", "night", "shift", "was", "long,", "and", "I", "couldn’t",
                                      "rest.", "patients", "café", "we", "talked", "about", "it"};
    QRandomGenerator random(7);
    QStringList lines;
    for (int n = 0; n < 500; ++n) {
        const int seconds = n * 14;
        QString line = QStringLiteral("[%1:%2:%3] %4: ")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                           .arg(n % 2 ? QStringLiteral("Amira Haddad") : QStringLiteral("Interviewer"));
        for (int w = 0; w < 40; ++w)
            line += (w ? QStringLiteral(" ") : QString()) + words[random.bounded(int(words.size()))];
        lines << line;
    }
    return lines;
}

QByteArray rawDeflate(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void put16(QByteArray &out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray &out, quint32 v) { put16(out, quint16(v & 0xFFFF)); put16(out, quint16(v >> 16)); }

// A Word package with its document part deflated, as word processors write it.
QByteArray wordPackage(const QByteArray &document)
{
    const QByteArray name = "word/document.xml";
    const QByteArray packed = rawDeflate(document);
    const quint32 crc = Zip::crc32(document);
    QByteArray out;
    put32(out, 0x04034b50); put16(out, 20); put16(out, 0); put16(out, 8); put16(out, 0); put16(out, 0x21);
    put32(out, crc); put32(out, quint32(packed.size())); put32(out, quint32(document.size()));
    put16(out, quint16(name.size())); put16(out, 0);
    out += name + packed;
    const quint32 directory = quint32(out.size());
    put32(out, 0x02014b50); put16(out, 20); put16(out, 20); put16(out, 0); put16(out, 8); put16(out, 0);
    put16(out, 0x21); put32(out, crc); put32(out, quint32(packed.size())); put32(out, quint32(document.size()));
    put16(out, quint16(name.size())); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0); put32(out, 0);
    put32(out, 0);
    out += name;
    const quint32 directorySize = quint32(out.size()) - directory;
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, 1); put16(out, 1);
    put32(out, directorySize); put32(out, directory); put16(out, 0);
    return out;
}

QByteArray text() { return turns().join('\n').toUtf8(); }

QByteArray word()
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
    for (const QString &line : turns())
        xml += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"24\"/></w:rPr><w:t>" +
               line.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
    return wordPackage(xml + "</w:body></w:document>");
}

QByteArray rtf()
{
    QByteArray out = R"({\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl{\f0\froman Times New Roman;}}{\*\generator Writer;})";
    for (const QString &line : turns()) {
        out += "\\pard\\plain\\ql{\\f0\\fs24 ";
        for (const QChar c : line) {
            if (c.unicode() < 0x80)
                out += char(c.unicode());
            else
                out += "\\u" + QByteArray::number(c.unicode()) + "\\'3f";
        }
        out += "}{\\f0\\fs24\\par}\n";
    }
    return out + "}";
}

// The file `name` in `dir`, holding what `make` makes.
QString written(const QTemporaryDir &dir, const char *name, QByteArray (*make)())
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(make());
    return path;
}

void addFiles(benchmark::State &state, const char *name, QByteArray (*make)())
{
    QTemporaryDir dir;
    const QString path = written(dir, name, make);
    const StudyFile study = bench::fortyHourStudy();
    QUndoStack stack;
    StudyModel model(study, dir.filePath("study.json"), std::make_shared<bench::StoppedClock>());
    model.setUndoManager(&stack);
    for (auto _ : state) {
        model.addFiles({path});
        state.PauseTiming();
        if (model.file().interviews.size() != 41)
            state.SkipWithError("the transcript was not added");
        model.setFile(study);
        stack.clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The reading alone, and the parsing of its text alone, to see where an
// addFiles call spends its time.
void readText(benchmark::State &state, const char *name, QByteArray (*make)())
{
    QTemporaryDir dir;
    const QString path = written(dir, name, make);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportedFiles::readText(path));
}

void parse(benchmark::State &state)
{
    const QString transcript = QString::fromUtf8(text());
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptImport::parse(transcript, QStringLiteral("en"), QString()));
}

} // namespace

BENCHMARK_CAPTURE(readText, text, "interview.txt", text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readText, word, "interview.docx", word)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readText, rtf, "interview.rtf", rtf)->Unit(benchmark::kMillisecond);
BENCHMARK(parse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(addFiles, text, "interview.txt", text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(addFiles, word, "interview.docx", word)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(addFiles, rtf, "interview.rtf", rtf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
