#pragma once
// Portuguese texts of the interface. Qt's own dialogs (message boxes, file, print, page
// set-up and colour dialogs, context menus of edit controls) speak Portuguese through
// Qt's Brazilian translations, installed once at start-up together with the pt-BR
// locale. The few texts of our own widgets live here, named after the texts they stand
// for, so that every grid, filter and date pop-up reads the same words.

#include <QColor>
#include <QStringView>

class QCoreApplication;

namespace DXResources {

// Installs Qt's Brazilian Portuguese translations on the application and makes pt-BR the
// default locale. True when the translations were found and loaded.
bool InstalarTraducoes(QCoreApplication *app);

// Grids and the column dialog.
inline constexpr QStringView scxGridNoDataInfoText = u"<Sem itens para exibir>";
inline constexpr QStringView scxGridGroupByBoxCaption = u"Arraste uma coluna até aqui para agrupar por ela";
inline constexpr QStringView scxGridFilterIsEmpty = u"<Filtro está limpo>";
inline constexpr QStringView scxGridFilterApplyButtonCaption = u"Aplicar Filtro";
inline constexpr QStringView scxGridFilterCustomizeButtonCaption = u"Personalizar...";
inline constexpr QStringView scxGridCustomizationFormCaption = u"Personalização";
inline constexpr QStringView scxGridCustomizationFormColumnsPageCaption = u"Colunas disponíveis";
inline constexpr QStringView scxGridColumnsQuickCustomizationHint = u"Clique aqui para exibir/ocultar/mover colunas";
inline constexpr QStringView scxGridDeletingFocusedConfirmationText = u"Tem certeza de que deseja apagar o item selecionado?";
inline constexpr QStringView scxGridDeletingSelectedConfirmationText = u"Tem certeza de que deseja apagar todos os itens selecionados?";
inline constexpr QStringView scxQuickCustomizationAllCommandCaption = u"(Todos)";
inline constexpr QStringView scxQuickCustomizationSortedCommandCaption = u"(Ordenado)";

// Filter drop-downs of a column.
inline constexpr QStringView cxSFilterBoxAllCaption = u"(Todos)";
inline constexpr QStringView cxSFilterBoxCustomCaption = u"(Personalizar...)";
inline constexpr QStringView cxSFilterBoxBlanksCaption = u"(Sem valor)";
inline constexpr QStringView cxSFilterBoxNonBlanksCaption = u"(Com valor)";

// Date editors and their pop-up.
inline constexpr QStringView cxSDatePopupClear = u"Limpar";
inline constexpr QStringView cxSDatePopupNow = u"Agora";
inline constexpr QStringView cxSDatePopupToday = u"Hoje";
inline constexpr QStringView cxSDateError = u"Data inválida";

// The print preview window of our own.
inline constexpr QStringView sdxPrintPreview = u"Visualização de Impressão";
inline constexpr QStringView sdxRibbonPrintPreviewClosePrintPreview = u"Fechar";
inline constexpr QStringView sdxMenuFile = u"&Arquivo";
inline constexpr QStringView sdxMenuFilePrint = u"Im&primir";
inline constexpr QStringView sdxMenuFilePrintDialog = u"Im&primir...";
inline constexpr QStringView sdxMenuFileExit = u"&Sair";
inline constexpr QStringView sdxMenuExportToPDF = u"Exportar para PD&F";
inline constexpr QStringView sdxHintGotoPageFirst = u"Primeira página";
inline constexpr QStringView sdxHintGotoPagePrev = u"Página anterior";
inline constexpr QStringView sdxHintGotoPageNext = u"Próxima página";
inline constexpr QStringView sdxHintGotoPageLast = u"Última página";
inline constexpr QStringView sdxMenuZoomPageWidth = u"&Largura da página";
inline constexpr QStringView sdxMenuZoomWholePage = u"Página inteira";
inline constexpr QStringView sdxPageSetupCaption = u"Configurar Página";
inline constexpr QStringView sdxMargins = u"&Margens";
inline constexpr QStringView sdxScaling = u"&Tamanho";
inline constexpr QStringView sdxOrientation = u" Orientação ";
inline constexpr QStringView sdxPortrait = u"&Retrato";
inline constexpr QStringView sdxLandscape = u"&Paisagem";
inline constexpr QStringView sdxAdjustTo = u"&Adustar para:";
inline constexpr QStringView sdxFitTo = u"&Dimensionar para:";
inline constexpr QStringView sdxHFFunctionNamePageOfPages = u"Página # de # Página(s)";
inline constexpr QStringView sdxPrintedOn = u"Impresso em ";
inline constexpr QStringView sdxStatusPrinting = u"Imprimindo. %d página(s) completada(s)";
inline constexpr QStringView sdxPrintingReportStatusText = u"Reimprimindo relatório - Pressione Esc para cancelar";
inline constexpr QStringView sdxPrintDialogPageNumbersOutOfRange = u"Números de página fora da faixa (%d - %d)";
inline constexpr QStringView sdxPrintDialogInvalidPageRanges = u"Faixa de páginas inválida";
inline constexpr QStringView sdxNoDefaultPrintDevice = u"Não há impressora padrão selecionada";
inline constexpr QStringView sdxPDFDialogCaption = u"PDF Opções de Exportação";
inline constexpr QStringView sdxPDFDialogOpenAfterExport = u"Abrir após exportar";

// The light grey of side bars and panels, RGB(245, 245, 245).
inline QColor CorPainel() { return QColor(245, 245, 245); }

} // namespace DXResources
