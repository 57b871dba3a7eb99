#include "schedules/ui/InstalarDialogosProgramacao.h"

#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TProgramacaoForm.h"

void InstalarDialogosProgramacao()
{
    TDialogosProgramacao d = TProgramacaoData::Dialogos();
    d.EditorProgramacao = [](bool Novo, bool OrigemBoleto, bool PodeVerOrigem, bool PodeEditGrupo,
                             const TDialogosProgramacao::TGravar &aGravar) {
        return TProgramacaoForm::ShowProgramacao(Novo, OrigemBoleto, PodeVerOrigem, PodeEditGrupo, aGravar);
    };
    TProgramacaoData::SetDialogos(d);
}
