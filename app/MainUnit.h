// SPDX-License-Identifier: MIT
#pragma once

#include "controls/HyperLabel.h"
#include "controls/HyperTextBox.h"
#include "controls/LinkLbl.h"
#include "controls/TJpgImg.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/FileWatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"

#include <memory>
#include <string>

// The one window: the server list with its status line, the label-buttons, the entry and
// about panels over the list, and the popup menu.
class TMainForm : public platform::ui::TForm {
public:
    TMainForm();
    ~TMainForm() override;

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
    platform::ui::TPopupMenu* PopupMenu;
    platform::ui::TMenuItem* ResetServers1;
    platform::ui::TMenuItem* N2;
    platform::ui::TMenuItem* TallowickHomepage1;
    platform::ui::TMenuItem* Homepage1;
    platform::ui::TMenuItem* About1;
    platform::ui::TMenuItem* N1;
    platform::ui::TMenuItem* Exit1;

    void FormCreate(platform::ui::TObject* Sender);
    void FormClose(platform::ui::TObject* Sender);
    void ServerListClickCheck(platform::ui::TObject* Sender);
    void BtnAddClick(platform::ui::TObject* Sender);
    void BtnEditClick(platform::ui::TObject* Sender);
    void BtnOkClick(platform::ui::TObject* Sender);
    void BtnCancelClick(platform::ui::TObject* Sender);
    void BtnDeleteClick(platform::ui::TObject* Sender);
    void ResetServers1Click(platform::ui::TObject* Sender);
    void About1Click(platform::ui::TObject* Sender);
    void BtnAboutOKClick(platform::ui::TObject* Sender);
    void Exit1Click(platform::ui::TObject* Sender);
    void TallowickHomepage1Click(platform::ui::TObject* Sender);
    void Homepage1Click(platform::ui::TObject* Sender);
    void BtnLaunchSCClick(platform::ui::TObject* Sender);
    void ServerFileWatchChange(platform::ui::TObject* Sender);

    void RefreshServerList();
    void ShowCurrentServer();

private:
    enum class TEntryMode { Adding, Editing };

    void Build();
    void BuildPopupMenu();
    void Connect();
    platform::ui::TNotifyEvent Handler(void (TMainForm::*method)(platform::ui::TObject*));
    void SetStatus(const std::string& text);
    // When someone else has written the data file since the list was filled, shows what it
    // holds now and returns true: an entry the user picked may have moved or gone.
    bool ShowReplacedServerData();

    std::unique_ptr<platform::ui::TPopupMenu> popupMenu_;
    platform::ui::TFileWatch ServerFileWatch;
    TEntryMode entryMode_ = TEntryMode::Adding;
};
