#pragma once

#include "app/window/export_sheet.h"
#include "core/exports/methods_record.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class StudyModel;

// The study's methods record as it stands, read afresh whenever the study
// changes, and written out where the researcher chooses as Markdown or PDF.
class MethodsRecordSheet : public QWidget {
    Q_OBJECT

public:
    using Services = ExportSheet::Services;

    MethodsRecordSheet(StudyModel &model, std::function<void()> done, Services services = Services::standard(),
                       QWidget *parent = nullptr);

    // Asks where, then writes the shown record.
    void exportRecord(bool pdf);
    // Writes the bytes of `document` to `path` atomically; false on failure.
    static bool write(const MethodsRecord::Document &document, bool pdf, const QString &path);

    const MethodsRecord::Document &shown() const { return m_document; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *markdownButton() const { return m_markdown; }
    QPushButton *pdfButton() const { return m_pdf; }
    QWidget *recordContent() const { return m_content; }

private:
    void refresh();

    QPointer<StudyModel> m_model;
    std::function<void()> m_done;
    Services m_services;
    MethodsRecord::Document m_document;
    QLabel *m_lede = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_record = nullptr;
    QLabel *m_problem;
    QPushButton *m_markdown;
    QPushButton *m_pdf;
};

} // namespace velmora
