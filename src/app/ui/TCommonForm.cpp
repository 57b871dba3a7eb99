/*
 * Hosts an attachment area under a record editor's own controls and routes dropped files to it.
 * The constructor builds both areas and registers the editor for drops on the shared host and on
 * itself. AtualizarAnexos creates the frame at the first show and refreshes it afterwards; files
 * added by drop or by button lead back to it. FAnexosFrame is null until then, so the handlers
 * test it first. The destructor ends the registration before it closes the frame.
 */
#include "app/ui/TCommonForm.h"

#include "app/ui/TDropTarget.h"
#include "base/Protegido.h"

#include <QShowEvent>
#include <QVBoxLayout>

TCommonForm::TCommonForm(QWidget *parent) : QDialog(parent)
{
    resize(564, 299);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    pnConteudo = new QWidget(this);
    pnConteudo->setObjectName(QStringLiteral("pnConteudo"));
    pnAnexos = new QWidget(this);
    pnAnexos->setObjectName(QStringLiteral("pnAnexos"));
    pnAnexos->setAutoFillBackground(true);
    pnAnexos->setPalette(pal);
    pnAnexos->setFixedHeight(40);
    auto *anexosLayout = new QVBoxLayout(pnAnexos);
    anexosLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnConteudo, 1);
    layout->addWidget(pnAnexos);

    FTipoAnexo = taPanel;
    if (DragDropHost) {
        DragDropHost->PermitirDrop = true;
        DragDropHost->DragAndDropNotifier = this;
    }
    m_ownDrops.PermitirDrop = true;
    m_ownDrops.DragAndDropNotifier = this;
    m_ownTarget = new TDropTarget(this, &m_ownDrops);
}

TCommonForm::~TCommonForm()
{
    // The target was given the address of m_ownDrops, a member destroyed right after this body, so
    // it must go first.
    delete m_ownTarget;
    if (DragDropHost) {
        DragDropHost->PermitirDrop = false;
        DragDropHost->DragAndDropNotifier = nullptr;
    }
    if (FAnexosFrame) {
        // An editor closed without saving takes its pending files with it.
        if (result() != QDialog::Accepted)
            FAnexosFrame->DescartarAnexos();
        FAnexosFrame->CloseFrame();
        delete FAnexosFrame;
        FAnexosFrame = nullptr;
    }
}

void TCommonForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        // Spontaneous shows come from the window system, such as a restore after minimising, and
        // need no refresh.
        if (!event->spontaneous())
            AtualizarAnexos();
    });
}

void TCommonForm::AtualizarAnexos()
{
    pnAnexos->setVisible(FTipoAnexo == taPanel);
    if (FAnexosFrame)
        FAnexosFrame->AtualizarFrame();
    else {
        // The frame waits until now because GetTableName and GetRelID are pure virtual and have no
        // override to reach while the base constructor runs.
        FAnexosFrame = TCustomAnexosFrm::Criar(FTipoAnexo, pnAnexos, GetTableName(), GetRelID(), true);
        if (FAnexosFrame) {
            pnAnexos->layout()->addWidget(FAnexosFrame);
            FAnexosFrame->Open();
        }
    }
    if (FTipoAnexo == taPanel)
        pnAnexos->setFixedHeight(FAnexosFrame && FAnexosFrame->TemAnexos() ? 50 : 40);
}

void TCommonForm::DragEnter()
{
    if (FTipoAnexo == taPanel && FAnexosFrame)
        FAnexosFrame->ExibirAvisoAnexos();
}

void TCommonForm::DragLeave()
{
    if (FTipoAnexo == taPanel && FAnexosFrame)
        FAnexosFrame->TerminarAvisoAnexos();
}

void TCommonForm::DropFiles(const QStringList &FileNames)
{
    if (FAnexosFrame && FAnexosFrame->AdicionarArquivos(FileNames))
        AtualizarAnexos();
}

void TCommonForm::AdicionarAnexo()
{
    if (FAnexosFrame && FAnexosFrame->AdicionarArquivos({}))
        AtualizarAnexos();
}

void TCommonForm::RecarregarAnexos()
{
    AtualizarAnexos();
}
