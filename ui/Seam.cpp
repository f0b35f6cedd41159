#include "ui/Seam.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

namespace pixlor::ui {

namespace {

class QtSeam final : public Seam {
public:
    MsgResult Message(QWidget* parent, const QString& caption, const QString& text, MsgButtons buttons,
                      MsgIcon icon) override
    {
        QMessageBox::StandardButtons b = QMessageBox::Ok;
        switch (buttons) {
        case MsgButtons::Ok: b = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        QMessageBox::Icon i = QMessageBox::NoIcon;
        switch (icon) {
        case MsgIcon::None: i = QMessageBox::NoIcon; break;
        case MsgIcon::Information: i = QMessageBox::Information; break;
        case MsgIcon::Warning: i = QMessageBox::Warning; break;
        case MsgIcon::Error: i = QMessageBox::Critical; break;
        case MsgIcon::Question: i = QMessageBox::Question; break;
        }
        QMessageBox box(i, caption, text, b, parent);
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok
                        : (box.clickedButton() == nullptr ? MsgResult::Cancel : MsgResult::Ok);
        }
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString FolderName(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    bool ChooseColor(QWidget* parent, QColor& colour) override
    {
        QColor c = QColorDialog::getColor(colour, parent);
        if (!c.isValid())
            return false;
        colour = c;
        return true;
    }
    bool RunPrintDialog(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    int ShowModal(QDialog& dialog) override { return dialog.exec(); }
    bool OpenUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    bool LaunchProgram(const QString& program, const QStringList& arguments, const QString& workDir, bool wait,
                       int* exitCode) override
    {
        if (!wait)
            return QProcess::startDetached(program, arguments, workDir);
        QProcess p;
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.start(program, arguments);
        if (!p.waitForStarted() || !p.waitForFinished(-1))
            return false;
        if (exitCode)
            *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return true;
    }
};

QtSeam realSeam;
Seam* current = nullptr;

} // namespace

Seam& seam() { return current ? *current : realSeam; }
void SetSeam(Seam* s) { current = s; }

MsgResult ShowMessage(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
{
    return seam().Message(parent, caption, text, MsgButtons::Ok, icon);
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    return seam().Message(parent, caption, text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

} // namespace pixlor::ui
