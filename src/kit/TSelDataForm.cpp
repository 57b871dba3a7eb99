/*
 * Builds a small date-confirmation dialog in code and runs it modally for one static call. GetData
 * creates the form on the stack, adjusts its texts and start date, centres it on the screen and
 * runs it. The two buttons set the modal result by themselves, and GetData passes that number on
 * unchanged. The caller's date is both input and output, and it is written after an OK alone.
 */
#include "kit/DesktopGateway.h"
#include "kit/TSelDataForm.h"

#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/znDialogs.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSelDataForm::TSelDataForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelDataForm"));
    setWindowTitle(QStringLiteral("Data Compensação"));
    resize(363, 219);

    lbMensagem = new QLabel(QStringLiteral("Por favor, confirme a data de compensação:"), this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    edtData = new QDateEdit(QDate::currentDate(), this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    lbData = new QLabel(QStringLiteral("Data"), this);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->setBuddy(edtData);

    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel, daCancel);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(lbData);
    dateRow->addWidget(edtData);
    dateRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMensagem);
    layout->addLayout(dateRow);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TSelDataForm::reject()
{
    // QDialog's own reject would end with 0; closing the window by its frame must report the same
    // 2 as the Cancelar button.
    done(2);
}

int TSelDataForm::GetData(QDate &aData, const QString &aTitle)
{
    TSelDataForm form(kit::DesktopGateway::MainForm());
    if (!aTitle.isEmpty()) {
        form.setWindowTitle(QStringLiteral("Data ") + aTitle);
        form.lbMensagem->setText(QStringLiteral("Por favor, confirme a data ") + aTitle + QLatin1Char(':'));
    }
    // An invalid date leaves the constructor's choice, today, in the editor.
    if (aData.isValid())
        form.edtData->setDate(aData);
    // Subtracting the form's own centre, about (181, 109) at 363 x 219, puts its middle, not its
    // corner, on the middle of the usable screen area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    const int result = form.exec();
    // On any other result the caller's date stays as it was.
    if (result == 1)
        aData = form.edtData->date();
    return result;
}
