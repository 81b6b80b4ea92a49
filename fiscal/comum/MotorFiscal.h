#pragma once
// The base of every fiscal engine (TFiscal, TCTE, TCTEOS, TMDF): what its data operations need of it.
#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>

class TSQLQuery;

namespace fiscal {

class TOperacaoFiscal;

// What an engine holds for its data work: its statements, each prepared once per engine (a clone runs
// the same few hundreds of times).
class TMotorFiscal {
  public:
    TMotorFiscal();
    virtual ~TMotorFiscal();
    TMotorFiscal(const TMotorFiscal&) = delete;
    TMotorFiscal& operator=(const TMotorFiscal&) = delete;

  protected:
    friend class TOperacaoFiscal;
    // The statement, closed, with the parameters of its last use still set.
    TSQLQuery& consulta(const QString& sql);

  private:
    std::unordered_map<QString, std::unique_ptr<TSQLQuery>> m_consultas;
};

} // namespace fiscal
