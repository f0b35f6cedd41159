#include "ui/Seam.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "ui/ToolWindow.h"

namespace pixlor::ui {

namespace {

// The window that opened the last dialog: it takes the focus back when the dialog closes, so a
// box that follows at once (a "Success!" after a save dialog) belongs to it as well.
QPointer<QWidget> lastOpener;

// The window that opens a box or dialog: the modal dialog running, else the program's active
// window (where the user gave the command), else the opener of the dialog just closed, else the
// caller's window.
QWidget* Opener(QWidget* parent)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (lastOpener && lastOpener->isVisible())
        return lastOpener;
    return parent ? parent->window() : nullptr;
}

// Puts a modal box or dialog above every window of the program: it stays on top like the tool
// windows, and the window manager keeps it over its opener, for which it is transient.
void AboveEveryWindow(QWidget& dialog, QWidget* opener)
{
    if (!dialog.testAttribute(Qt::WA_WState_Visible) && !(dialog.windowFlags() & Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (opener && opener->window() != &dialog) {
        dialog.winId();
        if (QWindow* window = dialog.windowHandle())
            window->setTransientParent(opener->window()->windowHandle());
    }
}

// Runs a box or dialog modally above every window, its opener as transient parent. When it has
// closed, its opener is the active window again: the window manager would hand the keyboard to
// the main window instead.
int RunAbove(QDialog& dialog, QWidget* opener)
{
    AboveEveryWindow(dialog, opener);
    const int result = dialog.exec();
    lastOpener = opener ? opener->window() : nullptr;
    Reactivate(lastOpener);
    // While Qt still takes the closed dialog for its focus window, that request goes straight to
    // the X server and can lose against the window manager's own choice for the closed dialog (the
    // main window) on a busy machine. Once the dialog is gone it is asked again, of the window
    // manager, which then handles it after its own choice; unless the caller has shown or
    // activated a window meanwhile (a command that goes on in another window).
    if (QWidget* w = lastOpener)
        QTimer::singleShot(0, w, [w, asked = ActivationRequests()] {
            if (ActivationRequests() == asked && !QApplication::activeModalWidget())
                Reactivate(w);
        });
    return result;
}

// A file or folder dialog of Qt's own, so that it stacks as the program's other dialogs do.
QString RunFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                      ReplaceQuestion question = ReplaceQuestion::Ask)
{
    QWidget* opener = Opener(parent);
    QFileDialog dialog(opener, caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, question == ReplaceQuestion::DontAsk);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (RunAbove(dialog, opener) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

class QtSeam final : public Seam {
public:
    MsgResult Message(QWidget* parent, const QString& caption, const QString& text, MsgButtons buttons,
                      MsgIcon icon) override
    {
        QMessageBox::StandardButtons b = QMessageBox::Ok;
        switch (buttons) {
        case MsgButtons::Ok: b = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo: b = QMessageBox::Yes | QMessageBox::No; break;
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
        QWidget* opener = Opener(parent);
        QMessageBox box(i, caption, text, b, opener);
        if (buttons == MsgButtons::YesNoDefaultNo)
            box.setDefaultButton(QMessageBox::No);
        switch (RunAbove(box, opener)) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok
                        : (box.clickedButton() == nullptr ? MsgResult::Cancel : MsgResult::Ok);
        }
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return RunFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         ReplaceQuestion question = ReplaceQuestion::Ask) override
    {
        return RunFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile, question);
    }
    QString FolderName(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return RunFileDialog(parent, caption, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
    }
    bool ChooseColor(QWidget* parent, QColor& colour) override
    {
        QWidget* opener = Opener(parent);
        QColorDialog dialog(colour, opener);
        dialog.setOption(QColorDialog::DontUseNativeDialog); // Qt's own, so that it stacks like the others
        if (RunAbove(dialog, opener) != QDialog::Accepted || !dialog.selectedColor().isValid())
            return false;
        colour = dialog.selectedColor();
        return true;
    }
    bool RunPrintDialog(QWidget* parent, QPrinter& printer) override
    {
        QWidget* opener = Opener(parent);
        QPrintDialog dialog(&printer, opener);
        return RunAbove(dialog, opener) == QDialog::Accepted;
    }
    int ShowModal(QDialog& dialog) override { return RunAbove(dialog, Opener(dialog.parentWidget())); }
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

bool AskReplace(QWidget* parent, const QString& path)
{
    const QString text = QFileInfo(path).fileName() + " already exists.\nDo you want to replace it?";
    return seam().Message(parent, "Save As", text, MsgButtons::YesNoDefaultNo, MsgIcon::Warning) == MsgResult::Yes;
}

} // namespace pixlor::ui
