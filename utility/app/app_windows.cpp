// The configuration utility's windows: each window and page lives in its own file beside this one.
namespace orv::utility::app {}
