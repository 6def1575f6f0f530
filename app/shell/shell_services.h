#pragma once

#include "app/study/study_library.h"
#include "core/study/study_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>

namespace velmora {

class StudyModel;
class TimerSource;

// What the shell needs of the study library, the processing pipeline and the
// desktop, given to the delegate so that tests can stand in for each. The
// library's calls throw as the library does; `alert` and `openURL` never.
struct ShellServices {
    // The studies folder, created when missing.
    std::function<QString()> studiesFolder;
    // Newest first; never throws.
    std::function<QList<StudyLibrary::Entry>()> recent;
    // The studies with the files that cannot be read, for the welcome
    // window; `recent` alone stands in when it is not given.
    std::function<StudyLibrary::Listing()> listing;
    // The saved sample study, rebuilt when it is missing or old.
    std::function<StudyFile()> sample;
    // A fresh sample study value, never saved; for staging.
    std::function<StudyFile()> makeSample;
    std::function<void(const QUuid &)> moveToBin;
    // The language a new study starts in.
    std::function<QString()> defaultLanguage;
    // Starts the study's processing queue.
    std::function<void(StudyModel &)> processQueue;
    // Checks the report's claims with the on-device model.
    std::function<void(StudyModel &)> checkClaims;
    // A modal message: the sentence and the detail under it.
    std::function<void(const QString &message, const QString &detail)> alert;
    // A modal question: the sentence, the detail and the buttons, the first
    // the default. The index of the button chosen, or -1 when it is
    // dismissed.
    std::function<int(const QString &message, const QString &detail, const QStringList &buttons)> ask;
    // A save panel for a copy of a study, starting at `name`; empty when the
    // researcher cancels.
    std::function<QString(const QString &name)> chooseCopyPath;
    std::function<void(const QUrl &)> openURL;
    // Leaves the event loop; the delegate asks once nothing is left to show.
    std::function<void()> quit;
    // Whether the desktop shows tray items, where work can go on unseen.
    std::function<bool()> hasTray;
    std::shared_ptr<TimerSource> timers;

    // The real library, pipeline, message boxes and browser.
    static ShellServices standard();
};

} // namespace velmora
