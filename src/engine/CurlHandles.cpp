/*
 * Releases curl's handles through the library table; unique_ptr skips null pointers, so empty
 * owners never load curl.
 */
#include "engine/CurlHandles.h"

#include "engine/CurlLibrary.h"

namespace engine {

void CurlEasyDeleter::operator()(void* easy) const { curl().easy_cleanup(easy); }
void CurlMultiDeleter::operator()(void* multi) const { curl().multi_cleanup(multi); }
void CurlListDeleter::operator()(curl_slist* list) const { curl().slist_free_all(list); }

}  // namespace engine
