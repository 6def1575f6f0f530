#pragma once

#include "core/study/excerpt.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace velmora {

class StudyModel;
class ThemeModel;
struct StudyFile;

// Has a model file up to ten passages the researcher already kept under a
// theme, and tells in one line how many it filed where the researcher did,
// what it cost and how many failed. It changes nothing in the study.
namespace TenExcerptTrial {

inline constexpr qsizetype sampleSize = 10;

// The first ten kept passages with a theme, in study order.
QList<Excerpt> sample(const StudyFile &study);
// The line of a run.
QString line(qsizetype agreed, qsizetype n, qsizetype failed, double costUSD);
// The line when there is nothing to compare with.
QString nothingFiled();

// Runs the test on the main thread, one request at a time on a worker;
// themes and question are read from the study afresh before each. The line
// goes to `finished` on the main thread, never when `context` or the study
// has gone first.
void run(std::shared_ptr<const ThemeModel> model, StudyModel &study, QObject *context,
         std::function<void(const QString &line)> finished);

} // namespace TenExcerptTrial

} // namespace velmora
