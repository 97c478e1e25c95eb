#pragma once

#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// The folder shared copies of documents are handed to other programs from.
class AppShareDir {
public:
    using Resolver = std::function<QString()>;

    // The replaceable resolver; by default the temporary folder joined with "orvik_share". Creates nothing.
    static Resolver &resolve();
    static Resolver defaultResolver();
    // The share root without creating it.
    static QCoro::Task<QString> locate();
    // The share root, created with its parents when missing.
    static QCoro::Task<QString> get();
};

} // namespace orvik
