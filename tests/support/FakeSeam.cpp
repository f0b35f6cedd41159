/*
 * Implements the fake seam's calls. Each call first records what it was asked in a public vector,
 * then answers from the front of the matching queue. When that queue is empty it falls back to a
 * fixed answer. The open and save dialogs take their names from the one FileNames queue, in call
 * order.
 */
#include "support/FakeSeam.h"

#include <QDialog>
#include <QFileInfo>

namespace pixlor::test {

ui::MsgResult FakeSeam::Message(QWidget*, const QString& caption, const QString& text, ui::MsgButtons buttons,
                                ui::MsgIcon icon)
{
    Messages.push_back({caption, text, buttons, icon});
    if (!Answers.empty()) {
        ui::MsgResult r = Answers.front();
        Answers.pop_front();
        return r;
    }
    // With no queued answer, an Ok box answers Ok, an Ok/Cancel box answers Cancel, and every
    // other button set answers No.
    switch (buttons) {
    case ui::MsgButtons::Ok: return ui::MsgResult::Ok;
    case ui::MsgButtons::OkCancel: return ui::MsgResult::Cancel;
    default: return ui::MsgResult::No;
    }
}

// Pops and returns the front string; an empty queue yields an empty QString.
static QString Take(std::deque<QString>& q)
{
    if (q.empty())
        return {};
    QString s = q.front();
    q.pop_front();
    return s;
}

QString FakeSeam::OpenFileName(QWidget*, const QString&, const QString&, const QString& filter)
{
    FileFilters.push_back(filter);
    return Take(FileNames);
}

QString FakeSeam::SaveFileName(QWidget* parent, const QString&, const QString&, const QString& filter,
                               ui::ReplaceQuestion question)
{
    FileFilters.push_back(filter);
    const QString name = Take(FileNames);
    // Only an existing file, with the flag set and the caller asking, goes through ui::AskReplace;
    // a false answer there empties the name.
    if (SaveDialogAsksBeforeReplacing && question == ui::ReplaceQuestion::Ask && !name.isEmpty() &&
        QFileInfo(name).isFile() && !ui::AskReplace(parent, name))
        return {};
    return name;
}

QString FakeSeam::FolderName(QWidget*, const QString&, const QString&) { return Take(FolderNames); }

int FakeSeam::ShowModal(QDialog& dialog)
{
    // OnModal runs before the result is chosen, so a test can work the dialog; a queued result
    // then overrides the dialog's own result().
    if (OnModal)
        OnModal(dialog);
    if (!ModalResults.empty()) {
        int r = ModalResults.front();
        ModalResults.pop_front();
        return r;
    }
    return dialog.result();
}

bool FakeSeam::LaunchProgram(const QString& program, const QStringList& arguments, const QString&, bool,
                             int* exitCode)
{
    QStringList call{program};
    call += arguments;
    Launches.push_back(call);
    // exitCode may be null when the caller does not want it.
    if (exitCode)
        *exitCode = LaunchExitCode;
    return LaunchResult;
}

} // namespace pixlor::test
