// Preloaded into ser2net on a machine whose only network is the loopback: ser2net (gensio) resolves
// the address to listen on with AI_ADDRCONFIG, which glibc answers with nothing when no interface
// but the loopback has an address, so that even 127.0.0.1 is "not a valid name". Without that flag
// the address resolves, and ser2net listens there as on any other machine.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
    static int (*real)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    if (!real)
        real = (int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**))dlsym(
            RTLD_NEXT, "getaddrinfo");
    if (!real) return EAI_SYSTEM;
    struct addrinfo plain;
    if (hints) {
        plain = *hints;
        plain.ai_flags &= ~AI_ADDRCONFIG;
        hints = &plain;
    }
    return real(node, service, hints, res);
}
