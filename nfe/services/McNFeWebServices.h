#pragma once
// The NF-e service set: one object of each service the component offers, and the front door that
// sends a batch and polls its receipt.
class TMcNFe;

class TWebServices {
  public:
    explicit TWebServices(TMcNFe& owner) : m_owner(owner) {}
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

  private:
    TMcNFe& m_owner;
};
