// SPDX-License-Identifier: MIT
#include "app/MainUnit.h"

#include "app/AnsiText.h"
#include "app/Links.h"
#include "app/Version.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "gamelink/GameServerSetting.h"
#include "gamelink/ServerChoice.h"
#include "platform/Codepage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Services.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

using namespace platform::ui;

// The pictures are compiled into this library; a static library must register them itself.
static void RegisterAssets() {
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr TColor kDarkBlue = RGBColor(6, 0, 66);
constexpr TColor kSlate = RGBColor(55, 55, 85);

template <typename T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    control->setFont(platform::ui::FormFont());
    return control;
}

// A label-button: lime on dark blue, red under the pointer, the arrow pointer.
THyperLabel* MakeButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                        const char* caption, Qt::Alignment alignment, bool wrap) {
    auto* button = Make<THyperLabel>(parent, name, left, top, width, height);
    button->setTextFormat(Qt::PlainText);
    button->setText(caption);
    button->setAccessibleName(caption); // read out as a push button's caption would be
    button->setAlignment(alignment);
    button->setWordWrap(wrap);
    platform::ui::SetBackgroundColor(*button, kDarkBlue);
    button->SetFontColor(clLime);
    button->SetCursor(crArrow);
    button->SetColorLeave(clLime);
    button->SetColorEnter(clRed);
    return button;
}

TLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& caption, TColor color, Qt::Alignment alignment, bool wrap) {
    auto* label = Make<TLabel>(parent, name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    label->SetFontColor(color);
    return label;
}

THyperTextBox* MakeTextBox(QWidget* parent, const char* name, int left, int top,
                           const char* accessibleName) {
    auto* box = Make<THyperTextBox>(parent, name, left, top, 153, 21);
    box->setAccessibleName(accessibleName); // the caption beside it is not its buddy
    box->SetFontColor(clBlack);
    box->SetCursor(crIBeam);
    box->SetColorLeave(clBlack);
    box->SetColorEnter(clBlack);
    box->SetMaxLength(25);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base,
                     QApplication::palette().color(QPalette::Base)); // the system's window colour
    box->setPalette(colours);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

// The wait pointer while the drives are searched (the services' heartbeat keeps the window
// painting meanwhile).
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    Build();
    BuildPopupMenu();
    Connect();
}

void TMainForm::Build() {
    RegisterAssets();
    setObjectName("MainForm");
    setWindowTitle(QString("Vantorel | ") + VersionText);
    // Decoded once for the window and the About panel. Read as the PNG it is, so that Qt does
    // not load every image plugin to ask which one reads it.
    QImageReader iconReader(":/assets/vantorel.png", "PNG");
    iconReader.setAutoDetectImageFormat(false);
    const QImage icon = iconReader.read();
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(296, 120);
    setFont(platform::ui::FormFont());
    platform::ui::SetBackgroundColor(*this, clBlack);

    // Back to front: the picture and the labels first, the controls with windows of their
    // own in front of them.
    FEJpeg1 = Make<TFEJpeg>(this, "FEJpeg1", 0, 0, 296, 120);
    QFile background(":/assets/Background.dat");
    if (background.open(QIODevice::ReadOnly)) {
        QByteArray bytes = background.readAll();
        FEJpeg1->Picture().LoadFromStoredData(
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    FEJpeg1->SetTransparent(true);
    TJPEGProperties stored;
    stored.SetGrayScale(false);
    stored.SetPixelFormat(jf24Bit);
    stored.SetProgressiveDisplay(false);
    stored.SetPerformance(jpBestQuality);
    stored.SetScale(jsFullSize);
    stored.SetSmoothing(true);
    FEJpeg1->JPEGProperties().Assign(stored);

    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
    BtnAboutOK = MakeButton(this, "BtnAboutOK", 218, 83, 60, 25, "OK", centred, true);
    BtnAboutOK->hide();
    BtnDelete = MakeButton(this, "BtnDelete", 218, 40, 60, 13, "Delete",
                           Qt::AlignHCenter | Qt::AlignTop, false);
    BtnLaunchSC =
        MakeButton(this, "BtnLaunchSC", 218, 83, 60, 24, "Launch Starcraft", centred, true);
    BtnAdd =
        MakeButton(this, "BtnAdd", 218, 17, 60, 13, "Add", Qt::AlignHCenter | Qt::AlignTop, false);
    BtnEdit = MakeButton(this, "BtnEdit", 218, 63, 60, 13, "Edit", Qt::AlignHCenter | Qt::AlignTop,
                         false);
    LblStatus =
        MakeLabel(this, "LblStatus", 14, 83, 196, 24, "Current Server - ", clWhite, centred, false);
    platform::ui::SetBackgroundColor(*LblStatus, kDarkBlue);

    ServerList = Make<TCheckListBox>(this, "ServerList", 14, 14, 196, 65);
    platform::ui::SetBackgroundColor(*ServerList, kSlate);
    QPalette listColours = ServerList->palette();
    listColours.setColor(QPalette::Base, ToQColor(kSlate));
    listColours.setColor(QPalette::Text, Qt::white);
    ServerList->setPalette(listColours);
    ServerList->setFocusPolicy(Qt::StrongFocus);

    AddPanel = Make<TPanel>(this, "AddPanel", 8, 14, 278, 65);
    AddPanel->SetColor(clBlack);
    Name = MakeLabel(AddPanel, "Name", 0, 8, 50, 21, "Name", clWhite, centred, false);
    IP = MakeLabel(AddPanel, "IP", 0, 36, 50, 21, "IP", clWhite, centred, false);
    BtnOk = MakeButton(AddPanel, "BtnOk", 210, 36, 60, 21, "OK", centred, false);
    BtnCancel = MakeButton(AddPanel, "BtnCancel", 210, 8, 60, 21, "Cancel", centred, false);
    NameBox = MakeTextBox(AddPanel, "NameBox", 48, 8, "Name");
    IPbox = MakeTextBox(AddPanel, "IPbox", 48, 36, "IP");
    for (TLabel* plain : std::initializer_list<TLabel*>{Name, IP, BtnOk, BtnCancel}) {
        plain->setContextMenuPolicy(Qt::NoContextMenu);
    }
    AddPanel->hide();

    AboutPanel = Make<TPanel>(this, "AboutPanel", 8, 14, 278, 65);
    AboutPanel->SetColor(clBlack);
    Image1 = Make<TImage>(AboutPanel, "Image1", 10, 6, 32, 32);
    Image1->Picture().SetGraphic(std::make_unique<TBitmap>(icon));
    Image1->SetStretch(true);
    Label1 = MakeLabel(AboutPanel, "Label1", 39, 2, 232, 17, QString("Vantorel ") + VersionText,
                       clLime, centred, true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = MakeLabel(AboutPanel, "Label2", 39, 24, 232, 17,
                       "For use with Windows 9x and Starcraft", clWhite, centred, true);
    Label3 = MakeLabel(AboutPanel, "Label3", 63, 42, 113, 17, links::CreditLine, clWhite,
                       Qt::AlignLeft | Qt::AlignVCenter, false);
    LinkLabel1 = Make<TLinkLabel>(AboutPanel, "LinkLabel1", 176, 42, 73, 17);
    LinkLabel1->setTextFormat(Qt::PlainText);
    LinkLabel1->setText(links::AuthorCaption);
    LinkLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont underlined = LinkLabel1->font();
    underlined.setUnderline(true);
    LinkLabel1->setFont(underlined);
    LinkLabel1->SetFontColor(clLime);
    LinkLabel1->SetCursor(crHandPoint);
    LinkLabel1->SetColorUnvisited(clLime);
    LinkLabel1->SetColorVisited(clGreen);
    LinkLabel1->SetHREF(links::AuthorMail);
    LinkLabel1->SetVisited(false);
    AboutPanel->hide();

    NameBox->setFocusPolicy(Qt::StrongFocus);
    IPbox->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(NameBox, IPbox);
    setTabOrder(IPbox, ServerList);
}

void TMainForm::BuildPopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    ResetServers1 = PopupMenu->addAction("&Reset Servers");
    N2 = PopupMenu->addSeparator();
    TallowickHomepage1 = PopupMenu->addAction("Tallowick Homepage");
    Homepage1 = PopupMenu->addAction("&Quorrin Homepage");
    About1 = PopupMenu->addAction("&About Vantorel");
    N1 = PopupMenu->addSeparator();
    Exit1 = PopupMenu->addAction("E&xit");
    PopupMenu->setFont(platform::ui::FormFont());
}

TNotifyEvent TMainForm::Handler(void (TMainForm::*method)(QObject*)) {
    return
        [this, method](QObject* sender) { platform::ui::Guard([&] { (this->*method)(sender); }); };
}

void TMainForm::Connect() {
    ServerList->OnClickCheck = Handler(&TMainForm::ServerListClickCheck);
    ServerList->OnDblClick = Handler(&TMainForm::ServerListClickCheck);
    BtnAdd->OnClick = Handler(&TMainForm::BtnAddClick);
    BtnEdit->OnClick = Handler(&TMainForm::BtnEditClick);
    BtnDelete->OnClick = Handler(&TMainForm::BtnDeleteClick);
    BtnOk->OnClick = Handler(&TMainForm::BtnOkClick);
    BtnCancel->OnClick = Handler(&TMainForm::BtnCancelClick);
    BtnAboutOK->OnClick = Handler(&TMainForm::BtnAboutOKClick);
    BtnLaunchSC->OnClick = Handler(&TMainForm::BtnLaunchSCClick);
    auto bind = [this](QAction* action, void (TMainForm::*method)(QObject*)) {
        TNotifyEvent handler = Handler(method);
        QObject::connect(action, &QAction::triggered, this, [handler, action] { handler(action); });
    };
    bind(ResetServers1, &TMainForm::ResetServers1Click);
    bind(TallowickHomepage1, &TMainForm::TallowickHomepage1Click);
    bind(Homepage1, &TMainForm::Homepage1Click);
    bind(About1, &TMainForm::About1Click);
    bind(Exit1, &TMainForm::Exit1Click);
    ServerFileWatch.OnChange = [handler = Handler(&TMainForm::ServerFileWatchChange)] {
        handler(nullptr);
    };
}

void TMainForm::SetStatus(const QString& text) {
    LblStatus->setText(text);
}

void TMainForm::FormCreate(QObject*) {
    LoadCatalogueForGame();
    ServerFileWatch.Watch(ServerFileHostPath());
    RefreshServerList();
}

void TMainForm::FormClose(QObject*) {
    CloseServerFile();
}

void TMainForm::RefreshServerList() {
    ServerList->clear();
    for (const TListedServer& entry : ListServers()) {
        ServerList->AddItem(FromAnsi(entry.Name));
        ServerList->SetChecked(ServerList->Count() - 1, entry.Current);
    }
    ShowCurrentServer();
}

void TMainForm::ShowCurrentServer() {
    SetStatus("Current Server - " + FromAnsi(ServerData.CurrentServer.view()));
}

bool TMainForm::ShowReplacedServerData() {
    if (!ReloadServerDataIfReplaced()) {
        return false;
    }
    RefreshServerList();
    return true;
}

void TMainForm::ServerFileWatchChange(QObject*) {
    ShowReplacedServerData();
}

void TMainForm::ServerListClickCheck(QObject*) {
    if (ShowReplacedServerData()) {
        return;
    }
    int selected = ServerList->SelectedIndex();
    for (int k = 0; k < ServerList->Count(); ++k) {
        if (k == selected) {
            UseServer(k + 1);
            ServerList->SetChecked(k, true);
        } else {
            ServerList->SetChecked(k, false);
        }
    }
    ShowCurrentServer();
}

void TMainForm::BtnAddClick(QObject*) {
    if (ServerList->Count() >= MaxServers) {
        SetStatus("Too many servers!");
        return;
    }
    BtnLaunchSC->hide();
    SetStatus("Add New Starcraft Server");
    NameBox->clear();
    IPbox->clear();
    entryMode_ = TEntryMode::Adding;
    AddPanel->show();
}

void TMainForm::BtnEditClick(QObject*) {
    if (ServerList->Count() > 0 && ServerList->Selected(0)) {
        SetStatus("Can not edit Battle.net");
        return;
    }
    if (ShowReplacedServerData()) {
        return;
    }
    if (int k = ServerList->SelectedIndex(); k >= 0) {
        SetStatus("Edit Starcraft Server");
        NameBox->setText(FromAnsi(ServerData.ServerNames[k + 1].view()));
        IPbox->setText(FromAnsi(ServerData.ServerIPs[k + 1].view()));
        entryMode_ = TEntryMode::Editing;
        AddPanel->show();
        BtnLaunchSC->hide();
    }
}

void TMainForm::BtnOkClick(QObject*) {
    bool emptyName = NameBox->text().isEmpty();
    bool emptyIP = IPbox->text().isEmpty();
    if (emptyName) {
        SetStatus("Please enter a server name");
    }
    if (emptyIP) {
        SetStatus("Please enter a server IP");
    }
    if (emptyName || emptyIP) {
        return;
    }
    if (entryMode_ == TEntryMode::Adding) {
        AddServer(ToAnsi(NameBox->text()), ToAnsi(IPbox->text()));
    } else {
        ShowReplacedServerData();
        int selected = ServerList->SelectedIndex();
        if (selected < 0) {
            // The list was rebuilt under the open panel: there is no entry to replace.
            BtnCancelClick(BtnOk);
            return;
        }
        ReplaceServer(selected + 1, ToAnsi(NameBox->text()), ToAnsi(IPbox->text()));
    }
    AddPanel->hide();
    BtnLaunchSC->show();
    RefreshServerList();
}

void TMainForm::BtnCancelClick(QObject*) {
    AddPanel->hide();
    BtnLaunchSC->show();
    ShowCurrentServer();
}

void TMainForm::BtnDeleteClick(QObject*) {
    if (ServerList->Count() > 0 && ServerList->Selected(0)) {
        SetStatus("Can not delete Battle.net");
        return;
    }
    int k = ServerList->SelectedIndex();
    if (k < 0) {
        return;
    }
    QString question = "Delete " + ServerList->ItemText(k) + "?";
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
        TModalResult::mrYes) {
        // A list rebuilt meanwhile, the data file written under it, has no selection.
        ShowReplacedServerData();
        if (ServerList->SelectedIndex() == k) {
            DeleteServer(k + 1);
            RefreshServerList();
        }
    }
}

void TMainForm::ResetServers1Click(QObject*) {
    if (MessageDlg("This will reset ALL servers!", TMsgDlgType::mtWarning,
                   {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == TModalResult::mrOK) {
        SetDefaultServers();
    }
    RefreshServerList();
}

void TMainForm::About1Click(QObject*) {
    AboutPanel->show();
    BtnLaunchSC->hide();
    BtnAboutOK->show();
}

void TMainForm::BtnAboutOKClick(QObject*) {
    AboutPanel->hide();
    BtnAboutOK->hide();
    BtnLaunchSC->show();
}

void TMainForm::Exit1Click(QObject*) {
    // Not quit(): Qt would close the window on its way out, and the closing handler is for
    // the user's own close.
    QCoreApplication::exit(0);
}

void TMainForm::TallowickHomepage1Click(QObject*) {
    platform::ui::ShellOpen(links::TallowickHomepage);
}

void TMainForm::Homepage1Click(QObject*) {
    platform::ui::ShellOpen(links::MakerHomepage);
}

void TMainForm::BtnLaunchSCClick(QObject*) {
    ShowReplacedServerData(); // the game's path as the file holds it now
    WaitPointer wait;
    LaunchGame([this](const std::string& text) { SetStatus(FromAnsi(text)); },
               CurrentServices().SearchHeartbeat);
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu->popup(event->globalPos());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    platform::ui::Guard([this] { FormClose(this); });
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
}
