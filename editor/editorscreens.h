#pragma once
// Joins the editor to the program: the parameter blocks' dialog factories and the guided
// tour's steps.  Returns the factory of the editor window itself, which the main window
// runs from editorOpen().

#include <QDialog>
#include <functional>

std::function<QDialog*(QWidget* parent)> registerEditor();
