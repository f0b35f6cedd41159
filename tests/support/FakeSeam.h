// A seam for window tests: records every box and dialog and answers from queues, never
// entering a modal loop.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <ostream>

#include "ui/Seam.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace pixlor::test {

struct ShownMessage {
    QString Caption;
    QString Text;
    ui::MsgButtons Buttons;
    ui::MsgIcon Icon = ui::MsgIcon::None;
};

class FakeSeam : public ui::Seam {
public:
    FakeSeam() { ui::SetSeam(this); }
    ~FakeSeam() override { ui::SetSeam(nullptr); }

    // Answers, taken in order; when a queue is empty: Ok / No / cancel.
    std::deque<ui::MsgResult> Answers;
    std::deque<QString> FileNames;   // open and save dialogs
    std::deque<QString> FolderNames;
    std::deque<int> ModalResults;     // ShowModal; empty: the dialog's own code after OnModal
    std::function<void(QDialog&)> OnModal; // lets a test work the dialog before it "closes"
    std::function<bool(QPrinter&)> OnPrint; // empty: print dialog cancelled
    // The save dialog asks, as the real one does, before it hands back a name whose file exists
    // (unless the caller told it not to): the question is shown and answered like any other,
    // and anything but Yes cancels the dialog.
    bool SaveDialogAsksBeforeReplacing = false;

    std::vector<ShownMessage> Messages;
    std::vector<QString> Urls;
    std::vector<QStringList> Launches;
    std::vector<QString> FileFilters;

    ui::MsgResult Message(QWidget*, const QString& caption, const QString& text, ui::MsgButtons buttons,
                          ui::MsgIcon icon) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString& filter) override;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString& filter,
                         ui::ReplaceQuestion question = ui::ReplaceQuestion::Ask) override;
    QString FolderName(QWidget*, const QString&, const QString&) override;
    bool ChooseColor(QWidget*, QColor&) override { return false; }
    bool RunPrintDialog(QWidget*, QPrinter& printer) override { return OnPrint ? OnPrint(printer) : false; }
    int ShowModal(QDialog& dialog) override;
    bool OpenUrl(const QString& url) override
    {
        Urls.push_back(url);
        return OpenUrlResult;
    }
    bool OpenUrlResult = true; // false: as if no browser could be started
    bool LaunchProgram(const QString& program, const QStringList& arguments, const QString&, bool,
                       int* exitCode) override;
    int LaunchExitCode = 0;
    bool LaunchResult = true; // false: as if the program could not be started
};

} // namespace pixlor::test
