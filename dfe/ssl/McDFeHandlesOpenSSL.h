/*
 * Ties OpenSSL objects to std::unique_ptr, with one stateless deleter per object type calling the
 * matching free function. The aliases at the end are what other code holds. A null handle is fine:
 * unique_ptr skips its deleter then.
 */
#pragma once
// Owning handles for OpenSSL objects, so an exception never leaks a key, certificate or context.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace dfe::openssl {

struct LiberaBio {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct LiberaPkcs12 {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
// X509 is reference counted: this gives up one reference, and the certificate goes with the last.
struct LiberaX509 {
    void operator()(X509* p) const { X509_free(p); }
};
// A stack of certificates together with the certificates it holds.
struct LiberaPilhaX509 {
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
struct LiberaChave {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
// For digests obtained with EVP_MD_fetch, which the caller owns.
struct LiberaMd {
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};
struct LiberaMdCtx {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct LiberaLoja {
    void operator()(X509_STORE* p) const { X509_STORE_free(p); }
};
// The context does not own its store, so a Loja must outlive the LojaCtx using it.
struct LiberaLojaCtx {
    void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
};
// For buffers OpenSSL allocates itself, such as the DER that i2d_X509 returns.
struct LiberaMemoria {
    void operator()(void* p) const { OPENSSL_free(p); }
};

using Bio = std::unique_ptr<BIO, LiberaBio>;
using Pkcs12 = std::unique_ptr<PKCS12, LiberaPkcs12>;
using X509Ptr = std::unique_ptr<X509, LiberaX509>;
using PilhaX509 = std::unique_ptr<STACK_OF(X509), LiberaPilhaX509>;
using Chave = std::unique_ptr<EVP_PKEY, LiberaChave>;
using Md = std::unique_ptr<EVP_MD, LiberaMd>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, LiberaMdCtx>;
using Loja = std::unique_ptr<X509_STORE, LiberaLoja>;
using LojaCtx = std::unique_ptr<X509_STORE_CTX, LiberaLojaCtx>;
using Memoria = std::unique_ptr<unsigned char, LiberaMemoria>;

} // namespace dfe::openssl
