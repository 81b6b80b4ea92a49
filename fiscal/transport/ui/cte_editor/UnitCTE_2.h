#pragma once
// Creates, clones or opens one CT-e (model 57) and edits its header: series and number, CFOP and nature,
// start and end of the service, the five parties, the values, the ICMS situation and the cargo summary.
// Cargo lines, NF-e keys, previous CT-e keys and the ICMS row are written at once by their own windows;
// the header lives here until saved. Saving stores the row, builds and signs the CT-e and keeps its key
// and XML without sending it.
#include "app/ui/KdPadrao.h"

class TFormCTE_2 : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int Acao MEMBER Acao)
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    explicit TFormCTE_2(QWidget* parent = nullptr);
    ~TFormCTE_2() override;

    // 1 new CT-e, 2 clone ID_CTE, 3 edit ID_CTE; 3 after the first activation. The opener reads ID_CTE
    // back after the window closes to position its list.
    int Acao = 0;
    int ID_CTE = 0;
};
