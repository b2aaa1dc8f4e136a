// SPDX-License-Identifier: MIT
#pragma once

#include "controls/HyperLabel.h"
#include "controls/HyperTextBox.h"
#include "controls/LinkLbl.h"
#include "controls/TJpgImg.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/FileWatch.h"
#include "platform/ui/Panel.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

// The one window: the server list with its status line, the label-buttons, the entry and
// about panels over the list, and the popup menu.
class TMainForm : public QWidget {
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // Components, named as the window stores them.
    TFEJpeg* FEJpeg1;
    THyperLabel* BtnAboutOK;
    THyperLabel* BtnDelete;
    THyperLabel* BtnLaunchSC;
    THyperLabel* BtnAdd;
    THyperLabel* BtnEdit;
    platform::ui::TLabel* LblStatus;
    platform::ui::TCheckListBox* ServerList;
    platform::ui::TPanel* AddPanel;
    platform::ui::TLabel* Name;
    platform::ui::TLabel* IP;
    THyperLabel* BtnOk;
    THyperLabel* BtnCancel;
    THyperTextBox* NameBox;
    THyperTextBox* IPbox;
    platform::ui::TPanel* AboutPanel;
    platform::ui::TImage* Image1;
    platform::ui::TLabel* Label1;
    platform::ui::TLabel* Label2;
    platform::ui::TLabel* Label3;
    TLinkLabel* LinkLabel1;
    QMenu* PopupMenu;
    QAction* ResetServers1;
    QAction* N2;
    QAction* TallowickHomepage1;
    QAction* Homepage1;
    QAction* About1;
    QAction* N1;
    QAction* Exit1;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void ServerListClickCheck(QObject* Sender);
    void BtnAddClick(QObject* Sender);
    void BtnEditClick(QObject* Sender);
    void BtnOkClick(QObject* Sender);
    void BtnCancelClick(QObject* Sender);
    void BtnDeleteClick(QObject* Sender);
    void ResetServers1Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void BtnAboutOKClick(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void TallowickHomepage1Click(QObject* Sender);
    void Homepage1Click(QObject* Sender);
    void BtnLaunchSCClick(QObject* Sender);
    void ServerFileWatchChange(QObject* Sender);

    void RefreshServerList();
    void ShowCurrentServer();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class TEntryMode { Adding, Editing };

    void Build();
    void BuildPopupMenu();
    void Connect();
    platform::ui::TNotifyEvent Handler(void (TMainForm::*method)(QObject*));
    void SetStatus(const QString& text);
    // When someone else has written the data file since the list was filled, shows what it
    // holds now and returns true: an entry the user picked may have moved or gone.
    bool ShowReplacedServerData();

    platform::ui::TFileWatch ServerFileWatch;
    TEntryMode entryMode_ = TEntryMode::Adding;
    bool centred_ = false;
};
