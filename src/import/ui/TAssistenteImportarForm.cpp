/*
 * Leads the user through an import in five pages: choose a file, preview it, match its columns to
 * fields, confirm, and watch it run. IrParaPagina is the hub, as entering a page does that page's
 * work: the map page fills mtbColMap from the file's headers, the confirmation page copies it into
 * the controller, and the summary page starts the import. mtbColMap, the combos and FEmUso
 * describe the same choices and have to change together. Rows are imported in short slices fired
 * by a timer, which leaves the window free to repaint and take a cancel between them.
 */
#include "import/ui/TAssistenteImportarForm.h"

#include "app/ui/AppJanelas.h"
#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/TDataSetModel.h"
#include "import/TznImporterController.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NaoAssociado = QStringLiteral("(não associado)");

// A round mark: green for a field still free, grey with a tick for one in use.
QIcon marca(bool anEmUso)
{
    // The pixmap has 28 x 28 real pixels but is drawn in 14 x 14 units. The ratio has to be set
    // before the painter starts, or the drawing would fill only a quarter of it.
    const qreal dpr = 2;
    QPixmap p(QSize(14, 14) * dpr);
    p.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content; without this the corners around the circle could show
    // rubbish.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(anEmUso ? QColor(150, 150, 150) : QColor(46, 160, 67));
    g.drawEllipse(QRectF(1, 1, 12, 12));
    if (anEmUso) {
        g.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawLine(QPointF(4, 7.5), QPointF(6, 9.5));
        g.drawLine(QPointF(6, 9.5), QPointF(10, 4.5));
    }
    return QIcon(p);
}

QString nomeArquivo(const QString &aCaminho) { return QFileInfo(aCaminho).fileName(); }

} // namespace

// The position in this array is the tag used by the menu, CodificacaoDoTag and TagDaCodificacao,
// so a change of order must be made in all of them.
const char *const TAssistenteImportarForm::NomesCodificacao[6] = {"ANSI", "ASCII", "UTF-8", "UTF-7", "Unicode",
                                                                  "Big Endian"};

// Milliseconds of work per slice. A larger value spends less time between slices but makes the
// window slower to react to a cancel. It is shared by all wizards.
int TAssistenteImportarForm::FatiaMs = 40;

// Turns a menu position into an encoding. Tag 4, shown as "Unicode", is little-endian UTF-16, and
// a tag outside 1 to 5 falls back to Windows-1252.
TextFile::Encoding TAssistenteImportarForm::CodificacaoDoTag(int aTag)
{
    using E = TextFile::Encoding;
    switch (aTag) {
    case 1: return E::Ascii;
    case 2: return E::Utf8;
    case 3: return E::Utf7;
    case 4: return E::Utf16LE;
    case 5: return E::Utf16BE;
    default: return E::Windows1252;
    }
}

// The reverse of CodificacaoDoTag, except that UTF-8 with and without a byte-order mark share tag
// 2. Going back from that tag therefore gives plain Utf8.
int TAssistenteImportarForm::TagDaCodificacao(TextFile::Encoding anEncoding)
{
    using E = TextFile::Encoding;
    switch (anEncoding) {
    case E::Ascii: return 1;
    case E::Utf8:
    case E::Utf8Bom: return 2;
    case E::Utf7: return 3;
    case E::Utf16LE: return 4;
    case E::Utf16BE: return 5;
    case E::Windows1252: break;
    }
    return 0;
}

TAssistenteImportarForm::TAssistenteImportarForm(TznImporterController &aController, QWidget *parent)
    : QDialog(parent), FController(aController)
{
    setObjectName(QStringLiteral("AssistenteImportarForm"));
    setWindowTitle(QStringLiteral("Assistente de Importação"));
    setMinimumSize(640, 460);
    FIconeLivre = marca(false);
    FIconeEmUso = marca(true);
    const QString descricao = FController.Description;
    const QString titulo = QStringLiteral("Importar arquivo CSV de ") + descricao;

    mtbColMap.setObjectName(QStringLiteral("mtbColMap"));
    // ArqColIndex is the file column counted from 0 and ItemCol the same counted from 1, so the
    // third column has 2 and 3. ColTable is an index into the table mapper, or -1 when the column
    // is not imported.
    mtbColMap.addField(QStringLiteral("ItemCol"), ftInteger);
    mtbColMap.addField(QStringLiteral("ColArquivo"), ftString, 100);
    mtbColMap.addField(QStringLiteral("Row"), ftInteger);
    mtbColMap.addField(QStringLiteral("ColTable"), ftInteger);
    mtbColMap.addField(QStringLiteral("ArqColIndex"), ftInteger);

    // The pg values are used as indexes into this stack, so the pages below must be created in
    // their order.
    pcPaginas = new QStackedWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    auto tituloPagina = [&](QWidget *aPagina, QVBoxLayout *l) {
        // The number comes from the list before the label joins it, so the first title is
        // lblTitulo1.
        QLabel *t = NovoTexto(QStringLiteral("lblTitulo%1").arg(lblTitulos.size() + 1), titulo, aPagina, 13, true);
        lblTitulos << t;
        l->addWidget(t);
        l->addSpacing(6);
    };

    // Start page.
    QVBoxLayout *l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabInicio"));
    QWidget *pg = l->parentWidget();
    lblBemVindo = NovoTexto(QStringLiteral("lblBemVindo"), QStringLiteral("Bem vindo ao Assistente de Importação")
                                                              + QStringLiteral(" de ") + descricao,
                            pg, 14, true);
    lblInstrucao = NovoTexto(QStringLiteral("lblInstrucao"),
                             QStringLiteral("Para iniciar o processo de importação, primeiro informe um arquivo, com o "
                                            "formato CSV, no qual estão as informações que deseja importar:"),
                             pg);
    btEscolherArquivo = NovoBotaoDialogo(pg, QStringLiteral("Escolher arquivo..."), QStringLiteral("btEscolherArquivo"), 0);
    l->addWidget(lblBemVindo);
    l->addSpacing(12);
    l->addWidget(lblInstrucao);
    l->addWidget(btEscolherArquivo, 0, Qt::AlignLeft);
    l->addStretch();

    // Preview page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabArquivo"));
    pg = l->parentWidget();
    tituloPagina(pg, l);
    auto *linhaArquivo = new QHBoxLayout;
    lblArquivo = NovoTexto(QStringLiteral("lblArquivo"), QString(), pg, 0, true);
    btTrocarArquivo = NovoBotaoDialogo(pg, QStringLiteral("Trocar Arquivo..."), QStringLiteral("btTrocarArquivo"), 0);
    linhaArquivo->addWidget(lblArquivo, 1);
    linhaArquivo->addWidget(btTrocarArquivo);
    l->addLayout(linhaArquivo);
    auto *linhaOpcoes = new QHBoxLayout;
    lblLinhas = NovoTexto(QStringLiteral("lblLinhas"), QString(), pg);
    lblCodificacao = NovoTexto(QStringLiteral("lblCodificacao"), QStringLiteral("Codificação"), pg);
    lblCodificacao->setWordWrap(false);
    btCodificacao = new QToolButton(pg);
    btCodificacao->setObjectName(QStringLiteral("btCodificacao"));
    btCodificacao->setPopupMode(QToolButton::InstantPopup);
    btCodificacao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    lblCodificacao->setBuddy(btCodificacao);
    pmCodificacao = new QMenu(this);
    pmCodificacao->setObjectName(QStringLiteral("pmCodificacao"));
    agCodificacao = new QActionGroup(this);
    // Checking one encoding unchecks the former one, which is why the other methods only ever call
    // setChecked(true).
    agCodificacao->setExclusive(true);
    for (int tag = 0; tag < 6; ++tag) {
        QAction *a = pmCodificacao->addAction(QString::fromLatin1(NomesCodificacao[tag]));
        a->setObjectName(QStringLiteral("mnCodificacao%1").arg(tag));
        a->setCheckable(true);
        a->setProperty("Tag", tag);
        agCodificacao->addAction(a);
        mnCodificacao << a;
        // The tag is captured by value; the loop variable is gone by the time the action is
        // triggered.
        kit::Ligar(a, &QAction::triggered, this, [this, tag] { CodificacaoClick(tag); });
    }
    btCodificacao->setMenu(pmCodificacao);
    linhaOpcoes->addWidget(lblLinhas, 1);
    linhaOpcoes->addWidget(lblCodificacao);
    linhaOpcoes->addWidget(btCodificacao);
    l->addLayout(linhaOpcoes);
    ckPrimeiraLinha = new QCheckBox(QStringLiteral("Utilizar a primeira linha para identificar as colunas"), pg);
    ckPrimeiraLinha->setObjectName(QStringLiteral("ckPrimeiraLinha"));
    // Reading a new file overwrites this with the parser's own setting.
    ckPrimeiraLinha->setChecked(true);
    l->addWidget(ckPrimeiraLinha);
    grdArquivo = new QTableView(pg);
    grdArquivo->setObjectName(QStringLiteral("grdArquivo"));
    grdArquivo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdArquivo->verticalHeader()->setVisible(false);
    l->addWidget(grdArquivo, 1);

    // Column-map page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabMapeamento"));
    pg = l->parentWidget();
    tituloPagina(pg, l);
    lblMapeamento = NovoTexto(QStringLiteral("lblMapeamento"), QStringLiteral("Mapeamento de colunas"), pg, 0, true);
    lblAjuste = NovoTexto(QStringLiteral("lblAjuste"),
                          QStringLiteral("Ajuste a seguir o mapeamento das colunas encontradas no arquivo com as colunas "
                                         "disponíveis"),
                          pg);
    auto *cabecalhos = new QHBoxLayout;
    lblColunasArquivo = NovoTexto(QStringLiteral("lblColunasArquivo"), QStringLiteral("Colunas do arquivo:"), pg, 0, true);
    lblColunasDisponiveis = NovoTexto(QStringLiteral("lblColunasDisponiveis"), QStringLiteral("Colunas disponíveis em"), pg,
                                      0, true);
    cabecalhos->addWidget(lblColunasArquivo, 1);
    cabecalhos->addWidget(lblColunasDisponiveis, 1);
    grdColMap = new QTableWidget(pg);
    grdColMap->setObjectName(QStringLiteral("grdColMap"));
    grdColMap->setColumnCount(2);
    grdColMap->horizontalHeader()->setVisible(false);
    grdColMap->verticalHeader()->setVisible(false);
    grdColMap->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdColMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColMap->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdColMap->setSelectionMode(QAbstractItemView::SingleSelection);
    l->addWidget(lblMapeamento);
    l->addWidget(lblAjuste);
    l->addLayout(cabecalhos);
    l->addWidget(grdColMap, 1);

    // Confirmation page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabConfirmacao"));
    pg = l->parentWidget();
    tituloPagina(pg, l);
    lblIniciar = NovoTexto(QStringLiteral("lblIniciar"), QStringLiteral("Iniciar Importação"), pg, 0, true);
    lblPronto = NovoTexto(QStringLiteral("lblPronto"), QStringLiteral("Está tudo pronto para ser importado."), pg);
    lblClique = NovoTexto(QStringLiteral("lblClique"), QStringLiteral("Clique em Importar para iniciar a importação."), pg);
    l->addWidget(lblIniciar);
    l->addWidget(lblPronto);
    l->addWidget(lblClique);
    l->addStretch();

    // Summary page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabResumo"));
    pg = l->parentWidget();
    tituloPagina(pg, l);
    lblImportando = NovoTexto(QStringLiteral("lblImportando"), QStringLiteral("Importando..."), pg, 12, true);
    lblProgresso = NovoTexto(QStringLiteral("lblProgresso"), QString(), pg);
    aiIndicador = new QProgressBar(pg);
    aiIndicador->setObjectName(QStringLiteral("aiIndicador"));
    aiIndicador->setTextVisible(false);
    aiIndicador->setFixedSize(120, 12);
    // A range of 0 to 1 keeps the bar still; iniciarImportacao changes it to 0 to 0, which Qt
    // shows as a moving busy bar.
    aiIndicador->setRange(0, 1);
    btCancelar = NovoBotaoDialogo(pg, QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), 0);
    btCancelar->setVisible(false);
    l->addWidget(lblImportando);
    l->addWidget(lblProgresso);
    l->addWidget(aiIndicador);
    l->addWidget(btCancelar, 0, Qt::AlignLeft);
    l->addStretch();

    // Bottom bar.
    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btVoltar = NovoBotaoDialogo(pnBottom, QStringLiteral("< Voltar"), QStringLiteral("btVoltar"), 0);
    btContinuar = NovoBotaoDialogo(pnBottom, QStringLiteral("Continuar >"), QStringLiteral("btContinuar"), 0);
    btFechar = NovoBotaoDialogo(pnBottom, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 0);
    // Both stay hidden until a file is chosen, since there is nothing to go on to before that.
    btVoltar->setVisible(false);
    btContinuar->setVisible(false);
    barra->addStretch();
    barra->addWidget(btVoltar);
    barra->addWidget(btContinuar);
    barra->addSpacing(12);
    barra->addWidget(btFechar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcPaginas, 1);
    layout->addWidget(pnBottom);

    tmImportar = new QTimer(this);
    tmImportar->setObjectName(QStringLiteral("tmImportar"));
    // Each slice has to start the timer again, so the import stops simply by not doing so, and two
    // slices can never be queued at once.
    tmImportar->setSingleShot(true);
    // With a zero interval Qt fires the timer once the pending window events are handled, so
    // paints and clicks get in between slices.
    tmImportar->setInterval(0);

    kit::Ligar(btEscolherArquivo, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btEscolherArquivoClick);
    // Changing the file on the preview page takes the same path as choosing the first one.
    kit::Ligar(btTrocarArquivo, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btEscolherArquivoClick);
    kit::Ligar(btContinuar, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btContinuarClick);
    kit::Ligar(btVoltar, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btVoltarClick);
    kit::Ligar(btFechar, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btFecharClick);
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, &TAssistenteImportarForm::btCancelarClick);
    // clicked comes from the user and not from setChecked, so lerArquivo can set the box without
    // causing another reading.
    kit::Ligar(ckPrimeiraLinha, &QAbstractButton::clicked, this, &TAssistenteImportarForm::ckPrimeiraLinhaClick);
    kit::Ligar(tmImportar, &QTimer::timeout, this, &TAssistenteImportarForm::executarFatia);

    // The encoding starts as ANSI.
    FCodificacao = 0;
    // Set directly and not through CodificacaoClick, which would also try to read a file before
    // one is chosen.
    mnCodificacao[0]->setChecked(true);
    btCodificacao->setText(QString::fromLatin1(NomesCodificacao[0]));
    pcPaginas->setCurrentIndex(pgInicio);
}

TAssistenteImportarForm::~TAssistenteImportarForm()
{
    // The preview shows the parser's table, which outlives the wizard.
    grdArquivo->setModel(nullptr);
    // Deleting the model here also takes it off the wizard's list of children, so Qt does not
    // delete it again.
    delete FModeloPrevia;
}

// Shows the wizard modally and returns when it closes: kit::mrOk once an import has ended or was
// cancelled, kit::mrCancel when none ran or it failed.
int TAssistenteImportarForm::ExecutarAssistente(TznImporterController &aImporterController)
{
    TAssistenteImportarForm f(aImporterController, kit::DesktopGateway::MainForm());
    return f.exec();
}

// ---- File and preview --------------------------------------------------------------------

void TAssistenteImportarForm::btEscolherArquivoClick()
{
    kit::FileChooserRequest r;
    r.kind = kit::FileChooserKind::Open;
    r.parent = this;
    r.title = QStringLiteral("Escolher arquivo para importar");
    r.filter = QStringLiteral("Separado por vírgulas - CSV (*.csv);;Todos os Arquivos (*.*)");
    r.defaultSuffix = QStringLiteral("csv");
    r.nonNative = true;
    const QString arquivo = kit::Gateway::ChooseFiles(r).value(0);
    // Nothing chosen: the page and the former file stay as they were.
    if (arquivo.isEmpty())
        return;
    // The page changes before the file is read, so after a failed reading the user is already
    // where the file or its encoding can be changed.
    IrParaPagina(pgArquivo);
    lblArquivo->setText(nomeArquivo(arquivo));
    // Must be set before lerArquivo, as the parser reads from this name.
    FController.FileParser().FileName = arquivo;
    btContinuar->setVisible(true);
    btVoltar->setVisible(true);
    // The encoding given here is not used, because detection is asked for.
    lerArquivo(TextFile::Encoding::Windows1252, true);
}

// Reads the file again with the chosen encoding. The check box is copied to the parser first
// because it decides how the first line is treated in that same reading.
void TAssistenteImportarForm::CodificacaoClick(int aTag)
{
    FCodificacao = aTag;
    mnCodificacao[aTag]->setChecked(true);
    btCodificacao->setText(QString::fromLatin1(NomesCodificacao[aTag]));
    FController.FileParser().FirstLineAsCols = ckPrimeiraLinha->isChecked();
    lerArquivo(CodificacaoDoTag(aTag), false);
}

// The table has to be rebuilt when the first line changes its role, so this repeats the reading
// with the encoding in use.
void TAssistenteImportarForm::ckPrimeiraLinhaClick() { CodificacaoClick(FCodificacao); }

void TAssistenteImportarForm::lerArquivo(TextFile::Encoding anEncoding, bool aDetectar)
{
    // The preview lets go of the table the reading replaces, and is rebuilt whatever happens.
    grdArquivo->setModel(nullptr);
    delete FModeloPrevia;
    FModeloPrevia = nullptr;
    // As a destructor, the rebuilding also happens when OpenFile raises; the grid then shows
    // whatever table the parser holds at that moment.
    struct Remontar
    {
        TAssistenteImportarForm *f;
        ~Remontar() { f->montarPrevia(); }
    } remontar{this};
    TznTextFileParser &p = FController.FileParser();
    if (aDetectar) {
        p.OpenFile();
        // Here the parser sets the check box; in CodificacaoClick it is the other way round. When
        // the reading raises, these lines are skipped and the box and menu keep their former
        // state.
        ckPrimeiraLinha->setChecked(p.FirstLineAsCols);
        FCodificacao = TagDaCodificacao(p.FileEncoding);
        mnCodificacao[FCodificacao]->setChecked(true);
        btCodificacao->setText(QString::fromLatin1(NomesCodificacao[FCodificacao]));
    } else {
        p.OpenFile(anEncoding);
    }
}

// Attaches a new model to the parser's current table and shows the number of rows. The table is
// fetched anew each time, since a reading may have replaced it.
void TAssistenteImportarForm::montarPrevia()
{
    CursorOcupado ocupado;
    TDataSet &t = FController.FileParser().MemTable();
    FModeloPrevia = new TDataSetModel(&t, this);
    grdArquivo->setModel(FModeloPrevia);
    // A table that was never opened counts as having no rows.
    const int n = t.active() ? t.recordCount() : 0;
    if (n == 0)
        lblLinhas->setText(QStringLiteral("Nenhuma linha encontrada no arquivo"));
    else if (n == 1)
        lblLinhas->setText(QStringLiteral("1 linha encontrada"));
    else
        lblLinhas->setText(QString::number(n) + QStringLiteral(" linhas encontradas"));
    grdArquivo->resizeColumnsToContents();
    // Gives each column 8 pixels more than its content needs.
    for (int c = 0; c < FModeloPrevia->columnCount(); ++c)
        grdArquivo->setColumnWidth(c, grdArquivo->columnWidth(c) + 8);
}

// ---- Pages -------------------------------------------------------------------------------

void TAssistenteImportarForm::btContinuarClick()
{
    if (pcPaginas->currentIndex() < pgResumo)
        IrParaPagina(pcPaginas->currentIndex() + 1);
}

void TAssistenteImportarForm::btVoltarClick()
{
    // The button is enabled only from the map page on, so in practice it goes back no further than
    // the preview.
    if (pcPaginas->currentIndex() > pgInicio)
        IrParaPagina(pcPaginas->currentIndex() - 1);
}

// Shows a page, sets the bottom buttons for it and then does the work of entering it. That work
// runs on each entry, including a return with "Voltar", so going back to the map page builds the
// column map again from the headers.
void TAssistenteImportarForm::IrParaPagina(int aPagina)
{
    pcPaginas->setCurrentIndex(aPagina);
    btContinuar->setEnabled(aPagina >= pgArquivo && aPagina <= pgConfirmacao);
    btVoltar->setEnabled(aPagina >= pgMapeamento && aPagina <= pgConfirmacao);
    // Once the import starts there is no way back: only "Cancelar" and "Fechar" remain, so one
    // wizard runs one import.
    if (aPagina == pgResumo) {
        btContinuar->setVisible(false);
        btVoltar->setVisible(false);
    }
    const bool importar = aPagina == pgConfirmacao;
    btContinuar->setText(importar ? QStringLiteral("Importar") : QStringLiteral("Próximo >"));
    // The button that starts the import stands out in a heavier font; both family and weight are
    // set in each direction so that going back restores the plain look.
    QFont f = btContinuar->font();
    f.setFamily(importar ? QStringLiteral("Segoe UI Semibold") : QStringLiteral("Segoe UI"));
    f.setWeight(importar ? QFont::DemiBold : QFont::Normal);
    btContinuar->setFont(f);
    // Done last, with page and buttons already in place: starting the import can fail at once and
    // show a message over this page.
    switch (aPagina) {
    case pgMapeamento: montarMapeamento(); break;
    case pgConfirmacao: preencherMapeamento(); break;
    case pgResumo: iniciarImportacao(); break;
    default: break;
    }
}

// ---- Column map --------------------------------------------------------------------------

QComboBox *TAssistenteImportarForm::comboDaLinha(int aLinha) const
{
    // Gives null when the cell holds no combo, which is why callers test the result.
    return qobject_cast<QComboBox *>(grdColMap->cellWidget(aLinha, 1));
}

// Proposes a field for each file column by its header and builds one grid row per column. Rows are
// made in the order of mtbColMap, so a grid row number is also a record number; ColTableChange
// relies on that.
void TAssistenteImportarForm::montarMapeamento()
{
    CursorOcupado ocupado;
    // While this is set ColTableChange ignores the combos. The guard below clears it on every
    // exit, an exception included; left set, it would make the combos stop working.
    FConstruindoMapa = true;
    struct Fim
    {
        bool &b;
        ~Fim() { b = false; }
    } fim{FConstruindoMapa};
    TznTextFileParser &p = FController.FileParser();
    TznTableMapper &m = FController.TableMapper();
    lblColunasArquivo->setText(QStringLiteral("Colunas do arquivo:") + QLatin1Char(' ') + nomeArquivo(p.FileName));
    lblColunasDisponiveis->setText(QStringLiteral("Colunas disponíveis em") + QLatin1Char(' ')
                                   + FController.Description);

    mtbColMap.close();
    mtbColMap.open();
    // One flag per field map, with the same index as in the table mapper and in the combos' data.
    FEmUso = QList<bool>(m.Count(), false);
    TDataSet &t = p.MemTable();
    for (int c = 0; c < t.fieldCount(); ++c) {
        const QString rotulo = t.field(c).displayLabel();
        TznFieldMap *mapa = m.GetFieldMap(rotulo);
        const int indice = mapa ? m.IndexOf(mapa) : -1;
        int proposta = -1;
        // A field goes to the first column that names it. If two headers both select field 0, the
        // first column gets 0 and the second gets -1.
        if (indice >= 0 && !FEmUso[indice]) {
            proposta = indice;
            FEmUso[indice] = true;
        }
        mtbColMap.append();
        mtbColMap.fieldByName(QStringLiteral("ItemCol")).setAsInteger(c + 1);
        // Cut to the 100 characters of the column; the field was already looked up with the whole
        // header.
        mtbColMap.fieldByName(QStringLiteral("ColArquivo")).setAsString(rotulo.left(100));
        mtbColMap.fieldByName(QStringLiteral("Row")).setAsInteger(0);
        mtbColMap.fieldByName(QStringLiteral("ColTable")).setAsInteger(proposta);
        mtbColMap.fieldByName(QStringLiteral("ArqColIndex")).setAsInteger(c);
        mtbColMap.post();
    }

    grdColMap->clearContents();
    grdColMap->setRowCount(mtbColMap.recordCount());
    int linha = 0;
    for (mtbColMap.first(); !mtbColMap.eof(); mtbColMap.next(), ++linha) {
        auto *item = new QTableWidgetItem(mtbColMap.fieldByName(QStringLiteral("ColArquivo")).asString());
        grdColMap->setItem(linha, 0, item);
        auto *cb = new QComboBox(grdColMap);
        cb->setObjectName(QStringLiteral("cbColTable%1").arg(linha));
        // This entry takes position 0, so field i is found at position i + 1.
        cb->addItem(NaoAssociado, -1);
        for (int i = 0; i < m.Count(); ++i)
            cb->addItem(FIconeLivre, m.FieldsMap(i)->DisplayLabel(), i);
        const int escolha = mtbColMap.fieldByName(QStringLiteral("ColTable")).asInteger();
        // Looks up the stored index among the entries' data: -1 selects position 0, and field 2
        // selects position 3.
        cb->setCurrentIndex(cb->findData(escolha));
        // Connected after the first choice is set, so that choice does not count as a change by
        // the user. The row number is captured by value and stays right because the grid is not
        // sorted.
        kit::Ligar(cb, &QComboBox::currentIndexChanged, this, [this, linha, cb](int) {
            ColTableChange(linha, cb->currentData().toInt());
        });
        // The grid takes ownership of the combo and deletes it when the cell gets another one.
        grdColMap->setCellWidget(linha, 1, cb);
    }
    // Has to wait for the end of the loop, when all the combos exist.
    atualizarMarcas();
    mtbColMap.first();
    if (grdColMap->rowCount() > 0)
        grdColMap->setCurrentCell(0, 0);
}

// Repaints the marks in all combos from FEmUso. The first entry of each, for no field, has no mark
// and is skipped by the + 1. Fields in use can still be picked; ColTableChange then moves them.
void TAssistenteImportarForm::atualizarMarcas()
{
    for (int r = 0; r < grdColMap->rowCount(); ++r)
        if (QComboBox *cb = comboDaLinha(r))
            for (int i = 0; i < FEmUso.size(); ++i)
                cb->setItemIcon(i + 1, FEmUso[i] ? FIconeEmUso : FIconeLivre);
}

// Records a new choice while keeping each field on one column at most. If column 0 holds field 2,
// column 1 holds field 5 and the user picks 5 for column 0, then column 0 gets 5, column 1 goes
// back to no field, flag 2 is cleared and flag 5 stays set.
void TAssistenteImportarForm::ColTableChange(int aLinha, int aNovo)
{
    if (FConstruindoMapa || FTratandoMudanca)
        return;
    // Resetting another combo below fires its change signal, which calls this method again; the
    // flag makes that inner call return at once.
    FTratandoMudanca = true;
    struct Fim
    {
        bool &b;
        ~Fim() { b = false; }
    } fim{FTratandoMudanca};
    mtbColMap.moveTo(aLinha);
    // The field follows the table's current record, so the same reference reads another row's
    // choice after each moveTo.
    TField &colTable = mtbColMap.fieldByName(QStringLiteral("ColTable"));
    // Kept before the edit, because the flag of the field being given up is cleared further down.
    const int antigo = colTable.asInteger();
    if (aNovo == antigo)
        return;
    mtbColMap.edit();
    colTable.setAsInteger(aNovo);
    mtbColMap.post();
    // Skipped for -1, which many columns may hold at the same time.
    if (aNovo >= 0) {
        // The field leaves the first other column that held it.
        for (int r = 0; r < mtbColMap.recordCount(); ++r) {
            if (r == aLinha)
                continue;
            mtbColMap.moveTo(r);
            if (colTable.asInteger() == aNovo) {
                mtbColMap.edit();
                colTable.setAsInteger(-1);
                mtbColMap.post();
                if (QComboBox *cb = comboDaLinha(r))
                    cb->setCurrentIndex(0);
                // One is enough: the first proposal and each later change leave a field on a
                // single column.
                break;
            }
        }
    }
    // The old field is released before the new one is taken, and the checks keep -1 from being
    // used as an index.
    if (antigo >= 0 && antigo < FEmUso.size())
        FEmUso[antigo] = false;
    if (aNovo >= 0 && aNovo < FEmUso.size())
        FEmUso[aNovo] = true;
    atualizarMarcas();
    // The search above may have moved to another record, so the row the user changed is made
    // current again.
    mtbColMap.moveTo(aLinha);
    grdColMap->setCurrentCell(aLinha, 1);
}

// Hands the choices to the controller as pairs of file column and field map. The old pairs are
// cleared first; otherwise a column set to no field after a first visit would still be imported.
void TAssistenteImportarForm::preencherMapeamento()
{
    FController.ClearColFieldMap();
    TznTableMapper &m = FController.TableMapper();
    for (mtbColMap.first(); !mtbColMap.eof(); mtbColMap.next()) {
        const int escolha = mtbColMap.fieldByName(QStringLiteral("ColTable")).asInteger();
        // Drops the columns left at -1. With choices 1, -1 and 0, only file columns 0 and 2 are
        // added.
        if (escolha >= 0 && escolha < m.Count())
            FController.AddColFieldMap(mtbColMap.fieldByName(QStringLiteral("ArqColIndex")).asInteger(),
                                       m.FieldsMap(escolha));
    }
    mtbColMap.first();
    if (grdColMap->rowCount() > 0)
        grdColMap->setCurrentCell(0, 0);
}

// ---- Import ------------------------------------------------------------------------------

void TAssistenteImportarForm::progresso(int aRow, int aRowCount)
{
    lblProgresso->setText(QStringLiteral("Importando %1 de %2...").arg(aRow).arg(aRowCount));
    // Painted straight away, but not for every row.
    if (!FUltimaPintura.isValid() || FUltimaPintura.elapsed() >= 50 || aRow == aRowCount) {
        // repaint draws at once, while setText alone would wait until the slice returns to the
        // event loop. Drawing each row would slow the import, hence the 50 ms gap; the last row is
        // always drawn.
        lblProgresso->repaint();
        FUltimaPintura.restart();
    }
}

void TAssistenteImportarForm::iniciarImportacao()
{
    // Equal limits of 0 make the bar move without showing a share done.
    aiIndicador->setRange(0, 0);
    // Besides blocking the button, this makes reject ignore attempts to close the window.
    btFechar->setEnabled(false);
    btCancelar->setVisible(true);
    lblImportando->setText(QStringLiteral("Importando..."));
    // The caller's own progress event still runs after the wizard's.
    const TznImportItemEvent doChamador = FController.OnImportItem;
    FController.OnImportItem = [this, doChamador](TznImporterController &c, int aRow, int aRowCount) {
        progresso(aRow, aRowCount);
        if (doChamador)
            doChamador(c, aRow, aRowCount);
    };
    bool ha = false;
    try {
        // When this raises, the controller has already stored the message and ended the import, so
        // the handler only has to update the window.
        ha = FController.Comecar();
    } catch (const std::exception &) {
        falhaImportacao(FController.GetLastError());
        return;
    }
    // A file without rows is no error: it ends with result 0, the same as a finished import.
    if (!ha) {
        fimImportacao(0);
        return;
    }
    // The first slice waits for the event loop, so the page can appear before any row is copied.
    tmImportar->start();
}

// Imports one slice and queues the next while rows remain. The timer is started again only after a
// slice succeeds, so an error, a cancel or the end of the file ends the chain without stopping
// anything.
void TAssistenteImportarForm::executarFatia()
{
    try {
        if (FController.ImportarFatia(FatiaMs)) {
            tmImportar->start();
            return;
        }
    } catch (const std::exception &) {
        falhaImportacao(FController.GetLastError());
        return;
    }
    // Reached only when the controller has finished, so the result is final: 0 for ended, 1 for
    // cancelled.
    fimImportacao(FController.Resultado());
}

void TAssistenteImportarForm::pararIndicador()
{
    aiIndicador->setRange(0, 1);
    // Leaves the bar full and still, whether the import ended, failed or was cancelled.
    aiIndicador->setValue(aiIndicador->maximum());
}

// Shows the outcome and lets the user close the window.
void TAssistenteImportarForm::fimImportacao(int aResultado)
{
    if (aResultado == 1) {
        lblImportando->setText(QStringLiteral("Cancelado!"));
        lblProgresso->setText(QStringLiteral("Importação cancelada."));
    } else {
        lblImportando->setText(QStringLiteral("Pronto!"));
        lblProgresso->setText(QStringLiteral("Importação concluída com sucesso."));
    }
    // Also set after a cancel, so the caller gets kit::mrOk then too; rows posted before the
    // cancel may already be in the target.
    FImportou = true;
    btCancelar->setVisible(false);
    btFechar->setEnabled(true);
    pararIndicador();
}

// Puts the window back in a state that can be closed. FImportou is not set, so closing gives
// kit::mrCancel.
void TAssistenteImportarForm::falhaImportacao(const QString &aMensagem)
{
    btCancelar->setVisible(false);
    btFechar->setEnabled(true);
    pararIndicador();
    // Comes last because the user may take a while to answer the message; the buttons and bar are
    // already right behind it.
    MostrarErro(aMensagem.isEmpty() ? QStringLiteral("Ocorreu um erro inesperado.") : aMensagem);
}

// Only raises a flag. The controller looks at it after each row, so the next slice still imports
// one row before it stops.
void TAssistenteImportarForm::btCancelarClick() { FController.CancelImport(); }

// Ends the dialog through done and not reject, so the result tells the caller whether an import
// took place.
void TAssistenteImportarForm::btFecharClick() { done(FImportou ? kit::mrOk : kit::mrCancel); }

// Qt brings both the Esc key and the window's close button here.
void TAssistenteImportarForm::reject()
{
    // Not while rows are being written: "Cancelar" stops the import.
    if (FController.Importando() || !btFechar->isEnabled())
        return;
    // Closing this way gives the same result as the "Fechar" button, so an import that took place
    // is still reported.
    btFecharClick();
}
