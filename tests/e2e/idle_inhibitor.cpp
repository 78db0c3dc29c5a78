// An application that holds the screen saver off the Wayland way, as a video
// player does: a small window (an xdg toplevel with a grey picture) with an
// idle inhibitor (zwp_idle_inhibit_manager_v1) on its surface, for as long
// as it runs. Prints "inhibiting" once the window is shown. On
// $WAYLAND_DISPLAY; exits 1 when the compositor lacks what it needs.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kSize = 64;

// These stay null until OnGlobal binds them, so main can tell from a null pointer which interface
// the compositor did not announce.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
wl_surface* surface = nullptr;
wl_buffer* buffer = nullptr;
// Set by the first OnSurfaceConfigure; main's first dispatch loop runs until it is non-null.
zwp_idle_inhibitor_v1* inhibitor = nullptr;

// A compositor may treat a client that leaves pings unanswered as hung.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// Called once per announced global while main waits in its first roundtrip. Version 1 is requested
// throughout, so the announced version need not be looked at.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wmBase, &kWmBaseListener, nullptr);
  } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// A grey square in shared memory.
wl_buffer* MakeBuffer() {
  // Four bytes per pixel: 64 * 4 = 256 bytes a row, and 256 * 64 = 16384 bytes in all.
  const int stride = kSize * 4;
  const int bytes = stride * kSize;
  const int fd = memfd_create("idle-inhibitor", MFD_CLOEXEC);
  // A new memfd has length zero, so it must be grown before the mapping is written to.
  if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
  void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  // Every byte is the same, so red, green and blue are equal whatever the byte order; XRGB ignores
  // the fourth byte.
  std::memset(pixels, 0x80, bytes);
  munmap(pixels, bytes);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
  wl_buffer* made =
      wl_shm_pool_create_buffer(pool, 0, kSize, kSize, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
  // request was queued, so both can go here.
  wl_shm_pool_destroy(pool);
  close(fd);
  return made;
}

bool shown = false;

void OnSurfaceConfigure(void*, xdg_surface* xdgSurface, uint32_t serial) {
  // The acknowledgement must precede the commit that answers this configure.
  xdg_surface_ack_configure(xdgSurface, serial);
  if (shown) {
    // Later configures keep the same picture and size; the commit only applies the
    // acknowledgement.
    wl_surface_commit(surface);
    return;
  }
  shown = true;
  // xdg-shell forbids attaching a buffer before the first configure, hence here and not in main.
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kSize, kSize);
  wl_surface_commit(surface);
  inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitManager, surface);
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "idle_inhibitor: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, nullptr);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wmBase || !inhibitManager) {
    std::fprintf(stderr,
                 "idle_inhibitor: the compositor lacks wl_compositor, wl_shm, "
                 "xdg_wm_base or zwp_idle_inhibit_manager_v1\n");
    return 1;
  }
  buffer = MakeBuffer();
  if (!buffer) {
    std::perror("idle_inhibitor: shared memory");
    return 1;
  }
  surface = wl_compositor_create_surface(compositor);
  xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
  xdg_surface_add_listener(xdgSurface, &kSurfaceListener, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_set_title(toplevel, "idle inhibitor");
  xdg_toplevel_set_app_id(toplevel, "lumora-idle-inhibitor");
  // This commit without a buffer asks the compositor for the first configure.
  wl_surface_commit(surface);
  while (!inhibitor) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  // Sends the queued commit and inhibitor request and waits for the compositor to handle them
  // before the line is printed.
  wl_display_roundtrip(display);
  std::printf("inhibiting\n");
  // Piped output is block-buffered, and the loop below would hold the line back.
  std::fflush(stdout);
  // Keeps answering pings and configures until the connection fails.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
