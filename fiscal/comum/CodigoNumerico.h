#pragma once
// The numeric code of an access key, shared by every document family.

namespace fiscal {

// The key's numeric code of a document number: 3 × the number within 8 digits, moved on past the
// forbidden codes and the number itself.
int CodigoNumerico(int numero);

} // namespace fiscal
