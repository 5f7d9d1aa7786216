// The diagnostics CAN monitor pages' reference images.
