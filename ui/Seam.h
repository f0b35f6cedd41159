// Every message box, question, file or folder dialog, colour or print dialog, modal run of one
// of our own dialogs, URL and program launch goes through this seam, so that tests can answer
// them without a modal loop. The real seam opens each of them above every window of the program
// (the tool windows stay on top), transient for the window that opened it: the modal dialog that
// runs, else the active window, else the window the caller names.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QDialog;
class QPrinter;
class QColor;

namespace pixlor::ui {

// YesNoDefaultNo: Yes and No with No the default button, for a question whose Yes destroys
// something (Enter keeps it).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No };
// Whether a save dialog asks before it hands back the name of a file that exists. A command
// that still changes the name (an extension it forces) asks itself, about the file it writes.
enum class ReplaceQuestion { Ask, DontAsk };

class Seam {
public:
    virtual ~Seam() = default;
    virtual MsgResult Message(QWidget* parent, const QString& caption, const QString& text, MsgButtons buttons,
                              MsgIcon icon) = 0;
    // Empty string when cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                 ReplaceQuestion question = ReplaceQuestion::Ask) = 0;
    virtual QString FolderName(QWidget* parent, const QString& caption, const QString& dir) = 0;
    virtual bool ChooseColor(QWidget* parent, QColor& colour) = 0;
    virtual bool RunPrintDialog(QWidget* parent, QPrinter& printer) = 0;
    // Runs one of our own dialogs modally; answers its result code (QDialog::Accepted or Rejected).
    virtual int ShowModal(QDialog& dialog) = 0;
    virtual bool OpenUrl(const QString& url) = 0;
    // Starts a program with its arguments; with wait, waits for it and reports its exit code.
    virtual bool LaunchProgram(const QString& program, const QStringList& arguments, const QString& workDir, bool wait,
                               int* exitCode) = 0;
};

// The seam in force: the real one unless a test installed its own.
Seam& seam();
// Installs a seam (nullptr puts the real one back). The caller keeps ownership.
void SetSeam(Seam* s);

// Shorthands for the common boxes.
MsgResult ShowMessage(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon = MsgIcon::Information);
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
// The save dialog's own question before a file is replaced, in its words: "<file name> already
// exists.\nDo you want to replace it?", captioned "Save As", Yes and No (No the default, as there).
// True on Yes.
bool AskReplace(QWidget* parent, const QString& path);

} // namespace pixlor::ui
