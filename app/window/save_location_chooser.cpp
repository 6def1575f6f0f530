#include "app/window/save_location_chooser.h"

#include "app/window/window_tr.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace velmora {

namespace {

class FileDialogChooser : public SaveLocationChooser {
public:
    void choose(QWidget *parent, const QString &proposed, const QString &nameFilter,
                std::function<void(const QString &path)> chosen) override
    {
        if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
            m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        auto *dialog = new QFileDialog(parent, WindowTr::tr("Export"), m_folder, nameFilter);
        dialog->setObjectName(QStringLiteral("exportSaveDialog"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->selectFile(proposed);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [this, chosen](const QString &path) {
            if (path.isEmpty())
                return;
            m_folder = QFileInfo(path).absolutePath();
            chosen(path);
        });
        dialog->open();
    }

private:
    QString m_folder;
};

} // namespace

std::shared_ptr<SaveLocationChooser> SaveLocationChooser::standard()
{
    static const std::shared_ptr<SaveLocationChooser> chooser = std::make_shared<FileDialogChooser>();
    return chooser;
}

} // namespace velmora
