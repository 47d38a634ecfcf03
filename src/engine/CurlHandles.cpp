#include "engine/CurlHandles.h"

#include <curl/curl.h>

namespace engine {

void CurlEasyDeleter::operator()(void* easy) const { curl_easy_cleanup(easy); }
void CurlMultiDeleter::operator()(void* multi) const { curl_multi_cleanup(multi); }
void CurlListDeleter::operator()(curl_slist* list) const { curl_slist_free_all(list); }

}  // namespace engine
