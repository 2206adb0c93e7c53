#pragma once
// A modal chooser of one name from a list, with modes to add a new name, delete or rename
// one.  select() returns the chosen name (empty for none) and tells through the action
// code what to do with it.

#include <QDialog>
#include <QStringList>

namespace Ui { class ListSelector; }

class ListSelector : public QDialog {
    Q_OBJECT
public:
    // Written through the action pointer; left untouched for a plain choice or a new name.
    enum Action { ActionRename = 1, ActionDelete = 2 };

    explicit ListSelector(QWidget* parent = nullptr);
    ~ListSelector() override;

    // Empty names and duplicates are dropped and the rest sorted (case-sensitive).
    // action and oldName may be null; without them deleting and renaming are not offered
    // as such (touching an item then simply chooses it).
    static QString select(QWidget* parent, const QString& title, const QStringList& names, int* action,
                          QString* oldName);

    void setTitle(const QString& title);
    void setNames(const QStringList& names);
    void setTargets(int* action, QString* oldName);
    QString resultText() const { return m_result; }

public slots:
    void emptyClick();
    void newClick();
    void delClick();
    void renClick();
    void optClick();

private:
    Ui::ListSelector* ui;
    QString m_result;
    int* m_action = nullptr;
    QString* m_oldName = nullptr;
};
