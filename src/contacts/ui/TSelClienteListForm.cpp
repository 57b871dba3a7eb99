#include "contacts/ui/TSelClienteListForm.h"
#include "contacts/TClienteData.h"

#include "app/App.Consts.h"
#include "kit/TznButton.h"
#include "base/kxWindows.h"
#include "base/Protegido.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int AlturaMinima = 180;

QString palavraDoContexto(int aContexto)
{
    return aContexto >= 0 && aContexto < int(TermoTipoCliente.size()) ? TermoTipoCliente[size_t(aContexto)]
                                                                       : TermoFavorecido;
}

} // namespace

TSelClienteListForm::TSelClienteListForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("TSelClienteListForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    lbDica = new QLabel(QStringLiteral("Informe o nome ou razão social..."), this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    lstClientes = new QListWidget(this);
    lstClientes->setObjectName(QStringLiteral("lstClientes"));
    auto *botoes = new QHBoxLayout;
    btEscolher = new TznButton(QStringLiteral("OK"), this);
    btEscolher->setObjectName(QStringLiteral("btEscolher"));
    btEscolher->SetDefaultAction(daDefault);
    btPesquisaAvancada = new TznButton(QStringLiteral("Pesquisa avançada"), this);
    btPesquisaAvancada->setObjectName(QStringLiteral("btPesquisaAvancada"));
    botoes->addWidget(btPesquisaAvancada);
    botoes->addStretch();
    botoes->addWidget(btEscolher);
    layout->addWidget(edtPesquisa);
    layout->addWidget(lbDica);
    layout->addWidget(lstClientes, 1);
    layout->addLayout(botoes);
    btEscolher->setEnabled(false);
    resize(300, AlturaMinima);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    kit::Ligar(m_timer, &QTimer::timeout, this, [this] {
        pesquisar();
        m_timer->setInterval(400);
    });
    kit::Ligar(edtPesquisa, &QLineEdit::textChanged, this, [this] { textoMudou(); });
    edtPesquisa->installEventFilter(this);
    kit::Ligar(lstClientes, &QListWidget::itemClicked, this, [this] { escolherLinha(); });
    kit::Ligar(lstClientes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (ClienteData && row >= 0)
            ClienteData->qrSelClienteFin.moveTo(row);
        btEscolher->setEnabled(row >= 0);
    });
    kit::Ligar(btEscolher, &QAbstractButton::clicked, this, [this] { escolherLinha(); });
    kit::Ligar(btPesquisaAvancada, &QAbstractButton::clicked, this, [this] { done(4); });
}

void TSelClienteListForm::textoMudou()
{
    m_timer->stop();
    if (edtPesquisa->text().trimmed().size() < 1) {
        if (ClienteData)
            ClienteData->qrSelClienteFin.close();
        lstClientes->clear();
        btEscolher->setEnabled(false);
        lbDica->setText(QStringLiteral("Informe o nome ou razão social..."));
        lbDica->show();
        resize(width(), AlturaMinima);
        return;
    }
    lbDica->hide();
    m_timer->start();
}

void TSelClienteListForm::pesquisar()
{
    if (!ClienteData)
        return;
    TDataSet &ds = ClienteData->qrSelClienteFin;
    ClienteData->PesquisarSelCliente(edtPesquisa->text());
    lstClientes->clear();
    for (int i = 0; i < ds.recordCount(); ++i)
        lstClientes->addItem(ds.valueAt(i, ds.fieldByName(QStringLiteral("NOMESTR")).index()).toString());
    const int n = lstClientes->count();
    resize(width(), n < 2 ? AlturaMinima : n <= 4 ? 260 : 320);
    if (n == 0) {
        lbDica->setText(QStringLiteral("Nenhum ") + TermoFavorecido + QStringLiteral(" encontrado.")
                        + QStringLiteral("\r\n<F3> para pesquisa avançada."));
        lbDica->show();
    } else {
        lstClientes->setCurrentRow(0);
    }
    btEscolher->setEnabled(n > 0);
}

void TSelClienteListForm::escolherLinha()
{
    if (lstClientes->currentRow() >= 0)
        done(1);
}

bool TSelClienteListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPesquisa && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Quotes and accents are refused in the search box.
        const QString t = k->text();
        if (t.size() == 1 && (t[0].unicode() == 34 || t[0].unicode() == 39 || t[0].unicode() == 96
                              || t[0].unicode() == 180))
            return true;
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            lstClientes->setFocus();
            return false;
        }
    }
    return TActivePanelForm::eventFilter(watched, event);
}

void TSelClienteListForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        hide();
        done(4);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolherLinha();
        return;
    }
    TActivePanelForm::keyPressEvent(event);
}

int TSelClienteListForm::SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, const QString &aNome,
                                    QString &aNomeOut, QString &aRazaoSocial, int aContexto, int aCursorPos)
{
    aClienteID = -1;
    aNomeOut.clear();
    aRazaoSocial.clear();
    TSelClienteListForm form;
    form.setWindowTitle(QStringLiteral("Escolher ") + palavraDoContexto(aContexto));
    form.resize(qMax(aWidth, 200), AlturaMinima);
    const QRect area = GetDesktopWorkRect();
    int top = aTop;
    if (area.isValid() && top + form.height() > area.bottom())
        top = area.bottom() - form.height();
    form.move(aLeft, top);
    if (!aNome.isEmpty()) {
        form.edtPesquisa->setText(aNome);
        form.edtPesquisa->setCursorPosition(aCursorPos);
        form.m_timer->stop();
        form.pesquisar();
    }
    int resultado = form.exec();
    TDataSet *ds = ClienteData ? &ClienteData->qrSelClienteFin : nullptr;
    if (resultado == 1) {
        if (ds && ds->active() && !ds->isEmpty()) {
            aClienteID = ds->fieldByName(QStringLiteral("ID")).asInteger();
            aNomeOut = ds->fieldByName(QStringLiteral("NOMESTR")).asString();
            aRazaoSocial = ds->fieldByName(QStringLiteral("NOMESTRRS")).asString();
        } else {
            resultado = 2;
        }
    }
    if (ds)
        ds->close();
    return resultado;
}
