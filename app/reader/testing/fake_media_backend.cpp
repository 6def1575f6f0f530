#include "app/reader/testing/fake_media_backend.h"
